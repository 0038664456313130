#include "ui/main_window/run_manifest.h"

#include "results/manifest.h"
#include "results/manifest_path.h"
#include "results/sha256.h"

namespace kelvane {

std::filesystem::path RunManifestPath(const std::filesystem::path& dataFile) {
    return ManifestPathFor(dataFile.string());
}

void WriteRunManifest(const std::filesystem::path& dataFile, const Experiment& experiment,
                      std::uint32_t seed) {
    // The saved rows are run 1 of `kelvane-batch --seed SEED --runs 1 --out FILE`,
    // so the batch tool's own manifest of that batch is the one to write:
    // `kelvane-batch --repeat` then computes the file again and checks its bytes.
    Manifest manifest;
    manifest.version = KELVANE_VERSION;
    manifest.experiment = experiment;
    manifest.firstSeed = seed;
    manifest.runs = 1;
    manifest.outputs.push_back(
        {std::string(kRunsOutput), dataFile.filename().string(), Sha256OfFile(dataFile)});
    try {
        WriteManifest(RunManifestPath(dataFile), manifest);
    } catch (const ManifestError& error) {
        throw std::runtime_error(error.what());
    }
}

}  // namespace kelvane
