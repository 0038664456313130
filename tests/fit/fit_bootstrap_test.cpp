// The bootstrap's intervals: percentiles as R's type 7 gives them, and refits
// that repeat to the bit and hold the value the data were made with.

#include <gtest/gtest.h>

#include "fit/fit_bootstrap.h"
#include "tests/fit/fit_support.h"

namespace kelvane {
namespace {

using testing::ModelData;
using testing::SmallExperiment;

// Checks Percentile against hand-worked values, then BootstrapFit on a small fit. Data are made
// with a learning rate of 0.06, RunFit fits them once, and two bootstraps of 8 replicates start
// from that same result.
TEST(Percentile, InterpolatesBetweenOrderStatistics) {
    const std::vector<double> values = {4.0, 1.0, 3.0, 2.0, 5.0};
    EXPECT_EQ(Percentile(values, 0.0), 1.0);
    EXPECT_EQ(Percentile(values, 1.0), 5.0);
    EXPECT_EQ(Percentile(values, 0.5), 3.0);
    // The position is 0.025 * (5 - 1) = 0.1 in the sorted values, a tenth of the way from 1 to 2.
    EXPECT_DOUBLE_EQ(Percentile(values, 0.025), 1.1);
    EXPECT_DOUBLE_EQ(Percentile(values, 0.975), 4.9);
    EXPECT_EQ(Percentile({7.0}, 0.975), 7.0);
}

TEST(BootstrapFit, RepeatsToTheBitAndHoldsTheTruth) {
    Experiment truth = SmallExperiment();
    SetParameter(truth, "learning.rate", "0.06");
    FitSettings settings;
    settings.problem.free.push_back({"learning.rate", 0.01, 0.2, std::nullopt});
    settings.problem.data = ParseObservedData(ModelData(truth, 400, 10000, 1, 12), "data.csv",
                                              SmallExperiment(), settings.problem.free);
    settings.problem.runs = 60;
    settings.problem.seed = 1;
    settings.problem.threads = 2;
    settings.maxEvaluations = 20;
    const FitResult best = RunFit(settings);
    const BootstrapResult one = BootstrapFit(settings, best, 8);
    // Only the thread count changes, from 2 to 1, so equal replicates show that the results do not
    // depend on it.
    settings.problem.threads = 1;
    const BootstrapResult again = BootstrapFit(settings, best, 8);
    EXPECT_EQ(one.replicates, again.replicates);
    // Fatal, since intervals[0] is read next; there is one interval for the one free parameter.
    ASSERT_EQ(one.intervals.size(), 1U);
    EXPECT_LT(one.intervals[0].low, one.intervals[0].high);
    EXPECT_LE(one.intervals[0].low, 0.06);
    EXPECT_GE(one.intervals[0].high, 0.06);
}

}  // namespace
}  // namespace kelvane
