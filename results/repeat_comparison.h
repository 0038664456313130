#pragma once
// After `--repeat`: whether the batch or the fit made again has the bytes its
// manifest recorded, told in the same words by both tools.

#include <filesystem>
#include <string>
#include <vector>

#include "results/manifest.h"

namespace kelvane {

struct RepeatComparison {
    bool same = true;
    // One line for each output that came out otherwise and each recorded
    // file that has changed since; when all is the same, the one line that
    // says so. Each begins "--repeat: ".
    std::vector<std::string> lines;
};

// Compares what `recorded` (read from `recordFile`) lists with what the
// repeat made (`repeated`: every output it computed, named or not), and the
// recorded files, where they still stand beside the manifest, with their
// recorded SHA-256. Outputs meet by kind; networks, of which a batch writes
// several, by file name too.
RepeatComparison CompareWithRecord(const Manifest& recorded,
                                   const std::filesystem::path& recordFile,
                                   const std::vector<ManifestOutput>& repeated);

}  // namespace kelvane
