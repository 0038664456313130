/*
 * Reduces a batch's runs to statistics per block and pattern. add() feeds every score of a run
 * into one running accumulator, and rows() and patternRows() work out means, deviations and
 * confidence limits from those accumulators when asked. The accumulators lie in one flat array at
 * block * patterns() + pattern, the same order in which a record's scores are read.
 */
#include "results/block_summary.h"

#include <cmath>

namespace kelvane {

// patterns() is called while blocks_ is built, which works only because patternNames_ is declared
// before it. Ten blocks and two patterns give (10 + 1) * 2 = 22 accumulators, block 0 included.
BlockSummary::BlockSummary(const ScheduleParameters& schedule,
                           std::vector<std::string> patternNames)
    : schedule_(schedule),
      patternNames_(patternNames.size() > 1 ? std::move(patternNames) : std::vector<std::string>{}),
      blocks_((static_cast<std::size_t>(schedule.blocks) + 1) * patterns()) {}

void BlockSummary::add(const RunRecord& record) {
    ++runs_;
    // A run that stopped early reaches only the first accumulators, so later blocks can have a
    // smaller n.
    const std::size_t scores = static_cast<std::size_t>(record.scoredBlocks) * patterns();
    for (std::size_t i = 0; i < scores && i < blocks_.size(); ++i)
        blocks_[i].add(record.scores[i]);
    if (record.fault)
        faultedSeeds_.push_back(record.seed);
    if (record.preparationFailed)
        failedPreparationSeeds_.push_back(record.seed);
}

BlockStatistics BlockSummary::statistics(int block, std::size_t pattern) const {
    const RunningMoments& moments = blocks_[static_cast<std::size_t>(block) * patterns() + pattern];
    BlockStatistics row;
    row.block = block;
    if (!patternNames_.empty())
        row.pattern = patternNames_[pattern];
    row.target = schedule_.showsPattern(block, static_cast<int>(pattern));
    row.n = moments.count();
    if (row.n >= 1)
        row.mean = moments.mean();
    // Four scores with squared deviations of 12 give sd = sqrt(12 / 3) = 2 and sem = 2 / sqrt(4) =
    // 1.
    if (row.n >= 2) {
        const auto n = static_cast<double>(row.n);
        row.sd = std::sqrt(moments.squaredDeviations() / (n - 1.0));
        row.sem = *row.sd / std::sqrt(n);
        const double halfWidth = StudentT975(row.n - 1) * *row.sem;
        row.ciLow = *row.mean - halfWidth;
        row.ciHigh = *row.mean + halfWidth;
    }
    return row;
}

std::vector<BlockStatistics> BlockSummary::rows() const {
    std::vector<BlockStatistics> rows;
    rows.reserve(blocks_.size());
    const int blocks = static_cast<int>(blocks_.size() / patterns());
    for (int block = 0; block < blocks; ++block)
        for (std::size_t pattern = 0; pattern < patterns(); ++pattern)
            rows.push_back(statistics(block, pattern));
    return rows;
}

std::vector<BlockStatistics> BlockSummary::patternRows(std::size_t pattern) const {
    std::vector<BlockStatistics> series;
    const int blocks = static_cast<int>(blocks_.size() / patterns());
    series.reserve(static_cast<std::size_t>(blocks));
    for (int block = 0; block < blocks; ++block)
        series.push_back(statistics(block, pattern));
    return series;
}

}  // namespace kelvane
