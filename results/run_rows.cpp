#include "results/run_rows.h"

namespace kelvane {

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
