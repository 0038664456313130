#include "results/run_rows.h"

namespace kelvane {

void AppendRunRows(std::string& out, const RunRecord& record, std::string_view prefix) {
    RunsFileRow row;
    row.run = record.run;
    row.seed = record.seed;
    row.attempts = record.attempts;
    row.status = "ok";
    for (int block = 0; block < record.scoredBlocks; ++block) {
        row.block = block;
        row.score = record.scores[block];
        AppendRunsFileRow(out, prefix, row);
    }
    if (!record.completed()) {
        row.block = record.scoredBlocks;
        row.score.reset();
        row.status = record.status();
        AppendRunsFileRow(out, prefix, row);
    }
}

}  // namespace kelvane
