#pragma once
// The manifest saved with a run's data: what `kelvane-batch --repeat` needs to
// compute the data again (the experiment and the seed of one run). This is the
// one place the window writes it, so that its format follows the batch tool's.

#include <cstdint>
#include <filesystem>

#include "experiment/experiment.h"

namespace kelvane {

// NAME.manifest.toml beside NAME.csv.
std::filesystem::path RunManifestPath(const std::filesystem::path& dataFile);

// Writes the manifest of one run beside `dataFile`. Throws std::runtime_error
// with a line for the user when the file cannot be written.
void WriteRunManifest(const std::filesystem::path& dataFile, const Experiment& experiment,
                      std::uint32_t seed);

}  // namespace kelvane
