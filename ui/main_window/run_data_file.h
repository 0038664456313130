#pragma once
// "Save run data": the last run's scores in the batch tool's runs format, with
// its manifest beside them, so that the file is byte for byte run 1 of
// `kelvane-batch --seed S --runs 1 --out FILE`.

#include <filesystem>
#include <span>
#include <string>

#include "ui/session/window_run.h"

namespace kelvane {

// The header and the rows of the run, as run 1 of a batch; with several
// `patternNames` (the experiment's) a row per block and pattern.
std::string RunRowsText(const RunOutcome& outcome,
                        std::span<const std::string> patternNames = {});

// Writes the rows to `dataFile` and the manifest beside it (none for a run
// that began from an opened network, which its manifest could not repeat). Throws
// std::runtime_error with a line for the user when a file cannot be written.
void SaveRunData(const std::filesystem::path& dataFile, const WindowRun& run);

}  // namespace kelvane
