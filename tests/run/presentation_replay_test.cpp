// The replay of one presentation against the engine's own settling.

#include <gtest/gtest.h>

#include "run/presentation_replay.h"
#include "tests/support/default_parameters.h"
#include "tests/support/engine_settling.h"
#include "tests/support/same_bits.h"

namespace kelvane {
namespace {

using testing::SameBits;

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
