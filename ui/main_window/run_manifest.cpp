#include "ui/main_window/run_manifest.h"

#include <QString>

#include <string>

#include "batch/number_text.h"
#include "experiment/experiment_file.h"
#include "ui/panels/picture_files.h"

namespace kelvane {

std::filesystem::path RunManifestPath(const std::filesystem::path& dataFile) {
    std::filesystem::path manifest = dataFile;
    manifest.replace_extension(".manifest.toml");
    return manifest;
}

void WriteRunManifest(const std::filesystem::path& dataFile, const Experiment& experiment,
                      std::uint32_t seed) {
    // One run whose preparation drew `seed`: run 1 of a batch with this seed.
    std::string text = "# The run saved in " + dataFile.filename().string() +
                       ": run 1 of kelvane-batch --seed SEED --runs 1 with this experiment.\n";
    text += "seed = ";
    AppendInteger(text, seed);
    text += "\nruns = 1\n\n";
    text += ExperimentToToml(experiment);

    WriteWholeFile(QString::fromStdString(RunManifestPath(dataFile).string()), text);
}

}  // namespace kelvane
