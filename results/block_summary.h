#pragma once
// Per-block statistics over the runs of a batch that reached each block.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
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
    // The pattern's name, written only for an experiment of several patterns.
    std::string pattern;
    // Whether the block showed the row's pattern (the target, with one pattern).
    bool target = false;
    std::uint64_t n = 0;
    std::optional<double> mean;   // n >= 1
    std::optional<double> sd;     // n >= 2, with n - 1 in the denominator
    std::optional<double> sem;    // sd / sqrt(n)
    std::optional<double> ciLow;  // mean -/+ t(0.975, n - 1) * sem
    std::optional<double> ciHigh;
};

// The two-sided 95% quantile of Student's t distribution: t(0.975, df), the same
// double on every processor (results/student_t_975.cpp). Throws std::domain_error
// for df 0.
double StudentT975(std::uint64_t degreesOfFreedom);

// Collects the scores of a batch's runs, which must be added in run order.
class BlockSummary {
public:
    // `patternNames`: the experiment's patterns in declaration order; empty
    // for one pattern.
    explicit BlockSummary(const ScheduleParameters& schedule,
                          std::vector<std::string> patternNames = {});

    // Only the blocks the run completed count: scores of patterns tested
    // before a fault in a block's tests do not.
    void add(const RunRecord& record);

    // Rows for blocks 0..blocks, each block a row per pattern in declaration order.
    std::vector<BlockStatistics> rows() const;
    // Rows for blocks 0..blocks of pattern `pattern` (0-based) alone.
    std::vector<BlockStatistics> patternRows(std::size_t pattern) const;
    std::size_t patterns() const { return patternNames_.empty() ? 1 : patternNames_.size(); }
    // The patterns' names; empty for one pattern.
    const std::vector<std::string>& patternNames() const { return patternNames_; }

    std::uint64_t runs() const { return runs_; }
    // The seeds of the runs that a fault stopped, in run order.
    const std::vector<std::uint32_t>& faultedSeeds() const { return faultedSeeds_; }
    // The seeds of the runs whose preparation failed, in run order.
    const std::vector<std::uint32_t>& failedPreparationSeeds() const {
        return failedPreparationSeeds_;
    }

private:
    BlockStatistics statistics(int block, std::size_t pattern) const;

    ScheduleParameters schedule_;
    std::vector<std::string> patternNames_;
    // Block after block, a pattern after pattern.
    std::vector<RunningMoments> blocks_;
    std::uint64_t runs_ = 0;
    std::vector<std::uint32_t> faultedSeeds_;
    std::vector<std::uint32_t> failedPreparationSeeds_;
};

}  // namespace kelvane
