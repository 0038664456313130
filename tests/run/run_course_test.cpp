// A run's course as the inspector and the window keep it, and the replay of
// one presentation against the engine's own settling.

#include <gtest/gtest.h>

#include "model/random_source.h"
#include "run/presentation_replay.h"
#include "run/run_course.h"
#include "run/run_schedule.h"
#include "tests/support/default_parameters.h"
#include "tests/support/engine_settling.h"
#include "tests/support/same_bits.h"

namespace kelvane {
namespace {

using testing::SameBits;

// Keeps the network after every block, straight from the run.
class BlockStates final : public RunView {
public:
    std::vector<NetworkState> after;
    void BlockEnded(int /*trial*/, const NetworkState& net) override { after.push_back(net); }
};

TEST(RunCourse, KeepsEveryBlocksNetworkAndScore) {
    RunCourse course;
    RunState state;
    RandomSource random;
    RunCourseRecorder recorder(course, kDefaultRun, 1);
    PerformRun(state, kDefaultRun, random, 1, recorder);

    RunState again;
    BlockStates blocks;
    PerformRun(again, kDefaultRun, random, 1, blocks);

    EXPECT_TRUE(course.completed);
    EXPECT_EQ(course.seed, 1u);
    ASSERT_EQ(course.blocksDone(), 57);
    ASSERT_EQ(course.scores.size(), 58u);
    EXPECT_TRUE(SameBits(course.scores.back(), state.accessibilityScore));
    EXPECT_TRUE(SameBits(course.target, state.network.TargetPattern));
    for (int b = 1; b <= 57; ++b) {
        const NetworkSnapshot& kept = course.networks[static_cast<std::size_t>(b)];
        const NetworkState& seen = blocks.after[static_cast<std::size_t>(b - 1)];
        EXPECT_TRUE(SameBits(kept.activation, seen.Activation)) << "block " << b;
        for (int i = 0; i < kDefaultUnits; ++i)
            ASSERT_TRUE(SameBits(kept.weights[i], seen.Weights[i])) << "block " << b;
    }
}

TEST(RunCourse, AFaultKeepsTheBlocksBeforeIt) {
    // Seed 367 overflows in block 1: only the accepted network is kept.
    RunCourse course;
    RunState state;
    RandomSource random;
    RunCourseRecorder recorder(course, kDefaultRun, 367);
    EXPECT_THROW(PerformRun(state, kDefaultRun, random, 367, recorder), FloatingPointFault);
    EXPECT_FALSE(course.completed);
    EXPECT_EQ(course.scores.size(), 1u);
    EXPECT_EQ(course.blocksDone(), 0);
}

struct ReplayCase {
    std::uint32_t seed;
    int block;
    int presentation;
};

class PresentationReplayTest : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(PresentationReplayTest, GivesTheEnginesOwnSettlingToTheBit) {
    const auto [seed, block, presentation] = GetParam();
    const PresentationReplay replay = ReplayPresentation(kDefaultRun, seed, block, presentation);
    const std::vector<UnitValues> engine =
        testing::EngineSettling(kDefaultRun, seed, block, presentation);
    ASSERT_EQ(replay.cycles.size(), engine.size());
    for (std::size_t c = 0; c < engine.size(); ++c)
        EXPECT_TRUE(SameBits(replay.cycles[c], engine[c])) << "cycle " << c;
}

// The first presentation, one deep in a run, the last, and target blocks.
INSTANTIATE_TEST_SUITE_P(Presentations, PresentationReplayTest,
                         ::testing::Values(ReplayCase{1, 1, 1}, ReplayCase{1, 26, 7},
                                           ReplayCase{5, 28, 20}, ReplayCase{2, 57, 20},
                                           ReplayCase{3, 40, 11}));

TEST(PresentationReplay, SaysWhetherTheTargetWasShown) {
    // A target block shows the target in exactly half its presentations; a
    // block outside the target blocks never does.
    int shown = 0;
    for (int p = 1; p <= 20; ++p) {
        const PresentationReplay replay = ReplayPresentation(kDefaultRun, 1, 27, p);
        shown += replay.showedTarget ? 1 : 0;
    }
    EXPECT_EQ(shown, 10);
    EXPECT_FALSE(ReplayPresentation(kDefaultRun, 1, 3, 5).showedTarget);
}

}  // namespace
}  // namespace kelvane
