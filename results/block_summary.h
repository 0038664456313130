#pragma once
// Per-block statistics over the runs of a batch that reached each block.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "results/run_record.h"

namespace kelvane {

// Mean and sum of squared deviations, updated one value at a time (Welford's
// method): stable for a million scores, and, fed in run order, the same bits
// for every thread count.
class RunningMoments {
public:
    void add(double x) {
        ++n_;
        const double delta = x - mean_;
        mean_ += delta / static_cast<double>(n_);
        squares_ += delta * (x - mean_);
    }
    std::uint64_t count() const { return n_; }
    double mean() const { return mean_; }
    double squaredDeviations() const { return squares_; }

private:
    std::uint64_t n_ = 0;
    double mean_ = 0.0;
    double squares_ = 0.0;
};

// One row of the summary. Fields that need more runs than the block had are empty.
struct BlockStatistics {
    int block = 0;
    bool target = false;
    std::uint64_t n = 0;
    std::optional<double> mean;   // n >= 1
    std::optional<double> sd;     // n >= 2, with n - 1 in the denominator
    std::optional<double> sem;    // sd / sqrt(n)
    std::optional<double> ciLow;  // mean -/+ t(0.975, n - 1) * sem
    std::optional<double> ciHigh;
};

// The two-sided 95% quantile of Student's t distribution: t(0.975, df).
double StudentT975(std::uint64_t degreesOfFreedom);

// Collects the scores of a batch's runs, which must be added in run order.
class BlockSummary {
public:
    explicit BlockSummary(const ScheduleParameters& schedule);

    void add(const RunRecord& record);

    // Rows for blocks 0..blocks.
    std::vector<BlockStatistics> rows() const;

    std::uint64_t runs() const { return runs_; }
    // The seeds of the runs that a fault stopped, in run order.
    const std::vector<std::uint32_t>& faultedSeeds() const { return faultedSeeds_; }
    // The seeds of the runs whose preparation failed, in run order.
    const std::vector<std::uint32_t>& failedPreparationSeeds() const {
        return failedPreparationSeeds_;
    }

private:
    ScheduleParameters schedule_;
    std::vector<RunningMoments> blocks_;
    std::uint64_t runs_ = 0;
    std::vector<std::uint32_t> faultedSeeds_;
    std::vector<std::uint32_t> failedPreparationSeeds_;
};

}  // namespace kelvane
