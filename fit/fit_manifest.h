#pragma once
// The manifest of a fit: what it was asked (its command's options, the
// experiment it started from with every key, the data's SHA-256) and the
// SHA-256 of every file it wrote, so that `kelvane-batch fit --repeat` can
// redo it and say whether every byte is the same.

#include <filesystem>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "fit/fit_request.h"
#include "results/manifest.h"

namespace kelvane {

struct FitManifest {
    std::string version;
    FitRequest request;
    std::string dataSha256;
    // The experiment the fit started from: the file and every --set applied.
    Experiment experiment;
    std::vector<ManifestOutput> outputs;
};

std::string FitManifestToToml(const FitManifest& manifest);

// Throws FitInputError naming the file for anything it cannot read.
FitManifest ReadFitManifest(const std::filesystem::path& file);

}  // namespace kelvane
