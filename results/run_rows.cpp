/*
 * Writes a run's outcome as rows by refilling one row object: the run, seed and attempts stay,
 * while block, pattern, score and status change between appends.
 */
#include "results/run_rows.h"

namespace kelvane {

void AppendRunRows(std::string& out, std::uint64_t run, const RunOutcome& outcome,
                   std::string_view prefix, std::span<const std::string> patternNames) {
    const bool several = patternNames.size() > 1;
    const std::size_t patterns = several ? patternNames.size() : 1;
    RunsFileRow row;
    row.run = run;
    row.seed = outcome.seed;
    row.attempts = outcome.attempts;
    row.status = "ok";
    const auto append = [&](std::size_t pattern) {
        if (several)
            row.pattern = patternNames[pattern];
        AppendRunsFileRow(out, prefix, row, several);
    };
    for (int block = 0; block < outcome.scoredBlocks; ++block) {
        row.block = block;
        for (std::size_t p = 0; p < patterns; ++p) {
            // Scores lie block after block: with 3 patterns, block 2 and pattern 1 are at 2 * 3 +
            // 1 = 7.
            row.score = outcome.scores[static_cast<std::size_t>(block) * patterns + p];
            append(p);
        }
    }
    if (!outcome.completed()) {
        row.block = outcome.scoredBlocks;
        // The patterns whose tests came before a fault in the block's tests.
        const std::size_t tested = several ? outcome.partialScores.size() : 0;
        for (std::size_t p = 0; p < tested; ++p) {
            row.score = outcome.partialScores[p];
            append(p);
        }
        row.score.reset();
        row.status = outcome.status();
        // The ending row goes to the first pattern not tested; index 0 also serves a single
        // pattern, whose name is not looked up.
        append(tested < patterns ? tested : 0);
    }
}

}  // namespace kelvane
