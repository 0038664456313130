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

}  // namespace
}  // namespace kelvane
