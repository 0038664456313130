/*
 * Appends one run to a text as comma-separated rows of run, seed, attempts, block, score and
 * status. A fault in block 3 gives "ok" rows for blocks 0 to 2, then a row for block 3 with an
 * empty score.
 */
#include "batch/run_rows.h"

#include "batch/number_text.h"

namespace kelvane {

namespace {

void AppendRowStart(std::string& out, const RunRecord& record, int block) {
    AppendInteger(out, record.run);
    out += ',';
    AppendInteger(out, record.seed);
    out += ',';
    // Zero attempts leave the field empty but keep its comma.
    if (record.attempts > 0)
        AppendInteger(out, static_cast<std::uint64_t>(record.attempts));
    out += ',';
    AppendInteger(out, static_cast<std::uint64_t>(block));
    out += ',';
}

}  // namespace

void AppendRunRows(std::string& out, const RunRecord& record) {
    for (int block = 0; block < record.scoredBlocks; ++block) {
        AppendRowStart(out, record, block);
        AppendDouble(out, record.scores[block]);
        out += ",ok\n";
    }
    if (!record.completed()) {
        AppendRowStart(out, record, record.scoredBlocks);
        out += ',';
        out += record.status();
        out += '\n';
    }
}

}  // namespace kelvane
