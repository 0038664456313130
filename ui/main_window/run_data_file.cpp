#include "ui/main_window/run_data_file.h"

#include <stdexcept>

#include "results/run_rows.h"
#include "results/save_file.h"
#include "ui/main_window/run_manifest.h"

namespace kelvane {

std::string RunRowsText(const RunOutcome& outcome) {
    std::string text = RunRowsHeader({});
    // The window's run is run 1 of a batch of its own.
    AppendRunRows(text, 1, outcome);
    return text;
}

void SaveRunData(const std::filesystem::path& dataFile, const WindowRun& run) {
    // The batch tool's own writer, so that the saved file has its guarantees:
    // complete or the old one, on the disk, permissions and links kept.
    if (const std::string problem =
            SaveWholeFile(dataFile.string(), RunRowsText(run.course.outcome));
        !problem.empty())
        throw std::runtime_error("Cannot write " + dataFile.string() + ": " + problem);
    // A manifest repeats a run from its experiment and seed alone; a run that
    // began from an opened network is not that run, so it gets none (as a batch
    // started from a network file gets none).
    if (!run.startedFrom)
        WriteRunManifest(dataFile, run.experiment, run.course.outcome.seed);
}

}  // namespace kelvane
