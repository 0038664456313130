// A presentation, a learning step, a block and a whole run allocate no memory, on any
// kernel path and at any network size: every array is sized with the state, before the
// run, so everything lives in the state records or on the stack. This test program counts every allocation made through operator new
// while a count is open on the calling thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "model/kernel_paths.h"
#include "model/learning.h"
#include "model/stimulus_exposure.h"
#include "run/run_schedule.h"
#include "tests/support/allocation_count.h"
#include "tests/support/default_parameters.h"

namespace kelvane {

inline void PrintTo(KernelPath path, std::ostream* os) { *os << KernelPathName(path); }

namespace {

using testing::AllocationCount;

// The classic experiment at 40 units; at other sizes the capacity experiments' spread
// and learning rate, a short schedule with its third block a target block, and a
// preparation that takes the first network (small networks may never meet the
// classic threshold). (Three units are not among the sizes: with two blanked units
// every score is a correlation of +-1, and every run ends in a fault at once.)
RunParameters ParametersFor(int units) {
    if (units == kDefaultUnits)
        return kDefaultRun;
    RunParameters params;
    params.model.units = units;
    params.model.blankedUnits = std::min(params.model.blankedUnits, units - 1);
    params.model.deviateSd = 0.5 * std::sqrt(40.0 / units);
    params.model.learningRate = 1.8 / units;
    params.schedule.preparationThreshold = std::numeric_limits<double>::max();
    params.schedule.blocks = 4;
    params.schedule.presentations = 6;
    params.schedule.targetPresentations = 3;
    params.schedule.targetBlocks = {{3, 3}};
    params.schedule.chartFrom = 1;
    return params;
}

class NoAllocation : public ::testing::TestWithParam<std::tuple<KernelPath, int>> {
protected:
    void SetUp() override {
        const KernelPath path = std::get<0>(GetParam());
        if (!KernelPathAvailable(path))
            GTEST_SKIP() << KernelPathName(path) << " is not available on this processor";
        scope_.emplace(path);
        PrepareRun(state_, params_, random_, 1, noView_);
    }

    const RunParameters params_ = ParametersFor(std::get<1>(GetParam()));
    const ModelParameters& model_ = params_.model;
    // The first target block of the schedule and the block before it.
    const int targetBlock_ = params_.schedule.targetBlocks.front().first;
    RunState state_;
    RandomSource random_;
    RunEvents noView_;
    std::optional<ScopedKernelPath> scope_;
};

TEST(AllocationCount, SeesAnAllocation) {
    // The counter itself works: otherwise every zero below would prove nothing.
    const AllocationCount count;
    auto* p = new std::vector<int>(3);
    delete p;
    EXPECT_EQ(count.made(), 2);
}

TEST_P(NoAllocation, InAPresentationAndALearningStep) {
    state_.trialBlock = targetBlock_;
    // Both kinds of presentation below.
    TargetStimulus(state_.targetSlots, params_.schedule.presentations / 2, random_);
    for (int p = 1; p <= params_.schedule.presentations; ++p) {
        const AllocationCount count;
        stimulus_exposure(state_.network, model_, state_.targetSlots, p, random_);
        correct_weights(state_.network, model_);
        EXPECT_EQ(count.made(), 0) << "presentation " << p;
    }
}

TEST_P(NoAllocation, InABlock) {
    for (state_.trialBlock = targetBlock_ - 1; state_.trialBlock <= targetBlock_;
         ++state_.trialBlock) {
        const AllocationCount count;
        RunTrialBlock(state_, params_, random_, noView_);
        EXPECT_EQ(count.made(), 0) << "block " << state_.trialBlock;
    }
}

TEST_P(NoAllocation, InAWholeRun) {
    const AllocationCount count;
    PerformRun(state_, params_, random_, 2, noView_);
    EXPECT_EQ(count.made(), 0);
}

INSTANTIATE_TEST_SUITE_P(, NoAllocation,
                         ::testing::Combine(::testing::ValuesIn(kAllKernelPaths),
                                            ::testing::Values(kDefaultUnits, 5, 67, 300)),
                         [](const auto& info) {
                             return std::string(KernelPathName(std::get<0>(info.param))) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "_units";
                         });

// Several patterns of segments, phases of different lengths showing several
// patterns, and each measure and rule: a block's slot draw, presentations and
// tests, and a whole run after the first, allocate nothing.
RunParameters PatternsAndPhases(TestMeasure measure, LearningRule rule) {
    RunParameters params = ParametersFor(24);
    params.model.testMeasure = measure;
    params.model.learningRule = rule;
    if (rule == LearningRule::hebbian) {
        // Small enough that the growing weights do not overflow within the run.
        params.model.deviateSd = 0.2;
        params.model.learningRate = 0.005;
        params.model.weightDecay = 0.01;
    }
    params.model.segments = {{"A", 12}, {"B", 12}, {"C", 12}};
    PatternDefinition ab{"AB", {0, 1}, {}, {12, 13, 14, 15}};
    PatternDefinition ac{"AC", {0, 2}, {}, {}};
    PatternDefinition drawn{"drawn", {}, {}, {}};
    params.model.patterns = {ab, ac, drawn};
    params.schedule.phases = {{"study", 2, 8, {0, 2}, 2}, {"", 1, 0, {}, 1}, {"again", 2, 12, {1}, 3}};
    params.schedule.blocks = params.schedule.totalBlocks();
    return params;
}

class NoAllocationWithPatterns
    : public ::testing::TestWithParam<std::tuple<KernelPath, TestMeasure, LearningRule>> {};

TEST_P(NoAllocationWithPatterns, InBlocksAndAWholeRun) {
    const auto [path, measure, rule] = GetParam();
    if (!KernelPathAvailable(path))
        GTEST_SKIP() << KernelPathName(path) << " is not available on this processor";
    const ScopedKernelPath scope(path);
    const RunParameters params = PatternsAndPhases(measure, rule);
    RunState state;
    RandomSource random;
    RunEvents noView;
    PrepareRun(state, params, random, 1, noView);
    for (state.trialBlock = 1; state.trialBlock <= params.schedule.totalBlocks(); ++state.trialBlock) {
        const AllocationCount count;
        RunTrialBlock(state, params, random, noView);
        EXPECT_EQ(count.made(), 0) << "block " << state.trialBlock;
    }
    const AllocationCount count;
    PerformRun(state, params, random, 2, noView);
    EXPECT_EQ(count.made(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    , NoAllocationWithPatterns,
    ::testing::Combine(::testing::ValuesIn(kAllKernelPaths),
                       ::testing::Values(TestMeasure::completion, TestMeasure::settled),
                       ::testing::Values(LearningRule::delta, LearningRule::hebbian)),
    [](const auto& info) {
        return std::string(KernelPathName(std::get<0>(info.param))) +
               (std::get<1>(info.param) == TestMeasure::settled ? "_settled" : "_completion") +
               (std::get<2>(info.param) == LearningRule::hebbian ? "_hebbian" : "_delta");
    });

}  // namespace
}  // namespace kelvane
