#include "results/block_summary.h"

#include <cmath>

#include <boost/math/distributions/students_t.hpp>

namespace kelvane {

double StudentT975(std::uint64_t degreesOfFreedom) {
    const boost::math::students_t distribution(static_cast<double>(degreesOfFreedom));
    return boost::math::quantile(boost::math::complement(distribution, 0.025));
}

BlockSummary::BlockSummary(const ScheduleParameters& schedule)
    : schedule_(schedule), blocks_(static_cast<std::size_t>(schedule.blocks) + 1) {}

void BlockSummary::add(const RunRecord& record) {
    ++runs_;
    for (int block = 0; block < record.scoredBlocks; ++block)
        blocks_[block].add(record.scores[block]);
    if (record.fault)
        faultedSeeds_.push_back(record.seed);
    if (record.preparationFailed)
        failedPreparationSeeds_.push_back(record.seed);
}

std::vector<BlockStatistics> BlockSummary::rows() const {
    std::vector<BlockStatistics> rows;
    rows.reserve(blocks_.size());
    for (int block = 0; block < static_cast<int>(blocks_.size()); ++block) {
        const RunningMoments& moments = blocks_[block];
        BlockStatistics row;
        row.block = block;
        row.target = schedule_.isTargetBlock(block);
        row.n = moments.count();
        if (row.n >= 1)
            row.mean = moments.mean();
        if (row.n >= 2) {
            const auto n = static_cast<double>(row.n);
            row.sd = std::sqrt(moments.squaredDeviations() / (n - 1.0));
            row.sem = *row.sd / std::sqrt(n);
            const double halfWidth = StudentT975(row.n - 1) * *row.sem;
            row.ciLow = *row.mean - halfWidth;
            row.ciHigh = *row.mean + halfWidth;
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace kelvane
