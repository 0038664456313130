#include "ui/main_window/run_data_file.h"

#include <stdexcept>

#include "results/pattern_names.h"
#include "results/run_rows.h"
#include "results/save_file.h"
#include "ui/main_window/run_manifest.h"

namespace kelvane {

std::string RunRowsText(const RunOutcome& outcome, std::span<const std::string> patternNames) {
    std::string text = RunRowsHeader({}, patternNames.size() > 1);
    // The window's run is run 1 of a batch of its own.
    AppendRunRows(text, 1, outcome, {}, patternNames);
    return text;
}

void SaveRunData(const std::filesystem::path& dataFile, const WindowRun& run) {
    // The batch tool's own writer, so that the saved file has its guarantees:
    // complete or the old one, on the disk, permissions and links kept.
    if (const std::string problem =
            SaveWholeFile(dataFile.string(),
                          RunRowsText(run.course.outcome,
                                      PatternNames(run.course.parameters.model)));
        !problem.empty())
        throw std::runtime_error("Cannot write " + dataFile.string() + ": " + problem);
    // A manifest repeats a run from its experiment and seed alone; a run that
    // began from an opened network is not that run, so it gets none (as a batch
    // started from a network file gets none), nor does one continued from a file.
    // A stopped run is not what its seed repeats either: that is the whole run.
    if (!run.startedFrom && !run.resumedFrom && !run.course.outcome.stopped)
        WriteRunManifest(dataFile, run.experiment, run.course.outcome.seed);
}

}  // namespace kelvane
