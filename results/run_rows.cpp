#include "results/run_rows.h"

#include "experiment/experiment_error.h"

namespace kelvane {

void RequireOnePattern(const Experiment& experiment, std::string_view where) {
    const int patterns = experiment.parameters.model.patternCount();
    if (patterns == 1)
        return;
    throw ExperimentError(std::string(where) + (where.empty() ? "" : ": ") + "the experiment has " +
                          std::to_string(patterns) +
                          " patterns; results files, charts and arrays of several patterns "
                          "are not written yet, so only experiments of one pattern can run");
}

void AppendRunRows(std::string& out, std::uint64_t run, const RunOutcome& outcome,
                   std::string_view prefix) {
    RunsFileRow row;
    row.run = run;
    row.seed = outcome.seed;
    row.attempts = outcome.attempts;
    row.status = "ok";
    for (int block = 0; block < outcome.scoredBlocks; ++block) {
        row.block = block;
        row.score = outcome.scores[block];
        AppendRunsFileRow(out, prefix, row);
    }
    if (!outcome.completed()) {
        row.block = outcome.scoredBlocks;
        row.score.reset();
        row.status = outcome.status();
        AppendRunsFileRow(out, prefix, row);
    }
}

}  // namespace kelvane
