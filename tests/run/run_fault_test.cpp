// A floating-point fault ends a run where it stands and leaves the state as it
// had reached; the next run on the same records is a fresh run, unaffected by
// the one that failed.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "model/floating_point_fault.h"
#include "run/run_schedule.h"
#include "tests/support/default_parameters.h"
#include "tests/support/score_log.h"

namespace kelvane {
namespace {

// Logs what the run told; can blow the weights up at the start of a chosen
// block, so that the block's first settling cycle overflows.
class FaultView final : public testing::ScoreLog {
public:
    explicit FaultView(RunState& state) : state_(state) {}

    void BlockStarting(int block) override {
        startedBlocks.push_back(block);
        if (faultBlock && block == *faultBlock)
            for (auto& row : state_.network.Weights)
                for (double& w : row)
                    w *= 1e300;
    }

    void reset() {
        startedBlocks.clear();
        scores.clear();
        blocks.clear();
        completed = false;
    }

    std::optional<int> faultBlock;
    std::vector<int> startedBlocks;

private:
    RunState& state_;
};

std::vector<double> FreshRunScores(std::uint32_t seed) {
    RunState state;
    RandomSource random;
    FaultView view(state);
    PerformRun(state, kDefaultRun, random, seed, view);
    return view.scores;
}

FaultKind RunExpectingFault(RunState& state, RandomSource& random, std::uint32_t seed,
                            FaultView& view) {
    try {
        PerformRun(state, kDefaultRun, random, seed, view);
    } catch (const FloatingPointFault& fault) {
        return fault.kind();
    }
    ADD_FAILURE() << "the run completed";
    return FaultKind::InvalidOperation;
}

TEST(RunFault, ForcedOverflowStopsTheRunInItsBlock) {
    RunState state;
    RandomSource random;
    FaultView view(state);
    view.faultBlock = 10;

    EXPECT_EQ(RunExpectingFault(state, random, 1, view), FaultKind::Overflow);
    // Blocks 1 to 9 were scored and charted; block 10 started and failed in
    // its first presentation; nothing after it ran.
    EXPECT_EQ(state.trialBlock, 10);
    EXPECT_EQ(state.presentationIndex, 1);
    EXPECT_EQ(view.startedBlocks.back(), 10);
    ASSERT_EQ(view.blocks.size(), 9u);
    EXPECT_EQ(view.blocks.back(), 9);
    EXPECT_EQ(state.accessibilityScore, view.scores.back());
    EXPECT_FALSE(view.completed);
    const std::vector<double> fresh = FreshRunScores(1);
    // The accepted network's score and blocks 1 to 9.
    EXPECT_EQ(view.scores, std::vector<double>(fresh.begin(), fresh.begin() + 10));
}

TEST(RunFault, SeedThatOverflowsByItselfStopsInItsPresentation) {
    // Seed 180's activations swing out of bounds in block 1: the second
    // presentation overflows before any block is scored.
    RunState state;
    RandomSource random;
    FaultView view(state);

    EXPECT_EQ(RunExpectingFault(state, random, 180, view), FaultKind::Overflow);
    EXPECT_EQ(state.trialBlock, 1);
    EXPECT_EQ(state.presentationIndex, 2);
    EXPECT_TRUE(view.blocks.empty());
    EXPECT_FALSE(view.completed);
}

TEST(RunFault, NextRunAfterAFaultIsAFreshRun) {
    const std::vector<double> fresh = FreshRunScores(1);
    for (const int faultBlock : {1, 10, 57}) {
        SCOPED_TRACE(faultBlock);
        RunState state;
        RandomSource random;
        FaultView view(state);
        view.faultBlock = faultBlock;
        RunExpectingFault(state, random, 7, view);

        view.faultBlock.reset();
        view.reset();
        PerformRun(state, kDefaultRun, random, 1, view);
        EXPECT_EQ(view.scores, fresh);
        EXPECT_TRUE(view.completed);
        EXPECT_EQ(state.trialBlock, kDefaultRun.schedule.blocks);
    }
}

}  // namespace
}  // namespace kelvane
