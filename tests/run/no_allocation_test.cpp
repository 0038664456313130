// A presentation, a learning step, a block and a whole run allocate no memory, on any
// kernel path: every size is fixed, so everything lives in the state records or on
// the stack. This test program counts every allocation made through operator new
// while a count is open on the calling thread.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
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

class NoAllocation : public ::testing::TestWithParam<KernelPath> {
protected:
    void SetUp() override {
        if (!KernelPathAvailable(GetParam()))
            GTEST_SKIP() << KernelPathName(GetParam()) << " is not available on this processor";
        scope_.emplace(GetParam());
        PrepareRun(state_, kDefaultRun, random_, 1, noView_);
    }

    RunState state_;
    RandomSource random_;
    RunView noView_;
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
    state_.TrialBlock = 26;
    TargetStimulus(state_.targetSlots, 10, random_);  // both kinds of presentation below
    for (int p = 1; p <= kDefaultRun.schedule.presentations; ++p) {
        const AllocationCount count;
        stimulus_exposure(state_.network, kDefaultModel, state_.targetSlots, p, random_);
        correct_weights(state_.network, kDefaultModel);
        EXPECT_EQ(count.made(), 0) << "presentation " << p;
    }
}

TEST_P(NoAllocation, InABlock) {
    for (state_.TrialBlock = 25; state_.TrialBlock <= 26; ++state_.TrialBlock) {
        const AllocationCount count;
        RunTrialBlock(state_, kDefaultRun, random_, noView_);
        EXPECT_EQ(count.made(), 0) << "block " << state_.TrialBlock;
    }
}

TEST_P(NoAllocation, InAWholeRun) {
    const AllocationCount count;
    PerformRun(state_, kDefaultRun, random_, 2, noView_);
    EXPECT_EQ(count.made(), 0);
}

INSTANTIATE_TEST_SUITE_P(, NoAllocation, ::testing::ValuesIn(kAllKernelPaths),
                         [](const auto& info) { return std::string(KernelPathName(info.param)); });

}  // namespace
}  // namespace kelvane
