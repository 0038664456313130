#include "ui/main_window/run_data_file.h"

#include <stdexcept>

#include "results/run_record.h"
#include "results/run_rows.h"
#include "results/save_file.h"
#include "ui/main_window/run_manifest.h"

namespace kelvane {

namespace {

// The outcome as run 1 of a batch, without the networks the window kept.
RunRecord AsRunRecord(const RunOutcome& outcome) {
    RunRecord record;
    record.run = 1;
    record.seed = outcome.seed;
    record.attempts = outcome.attempts;
    record.patterns = outcome.patterns;
    record.scoredBlocks = outcome.scoredBlocks;
    record.scores = outcome.scores;
    record.fault = outcome.fault;
    record.preparationFailed = outcome.preparationFailed;
    record.stopped = outcome.stopped;
    return record;
}

}  // namespace

std::string RunRowsText(const RunOutcome& outcome) {
    std::string text = RunRowsHeader({});
    AppendRunRows(text, AsRunRecord(outcome));
    return text;
}

void SaveRunData(const std::filesystem::path& dataFile, const WindowRun& run) {
    // The batch tool's own writer, so that the saved file has its guarantees:
    // complete or the old one, on the disk, permissions and links kept.
    if (const std::string problem =
            SaveWholeFile(dataFile.string(), RunRowsText(run.course.outcome));
        !problem.empty())
        throw std::runtime_error("Cannot write " + dataFile.string() + ": " + problem);
    WriteRunManifest(dataFile, run.experiment, run.course.outcome.seed);
}

}  // namespace kelvane
