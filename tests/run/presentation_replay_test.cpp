// The replay of one presentation against the engine's own settling, for a
// prepared run and for a run started from a kept network.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/random_source.h"
#include "run/presentation_replay.h"
#include "run/run_resume.h"
#include "run/run_schedule.h"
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
        shown += replay.showedPattern() ? 1 : 0;
    }
    EXPECT_EQ(shown, 10);
    EXPECT_FALSE(ReplayPresentation(kDefaultRun, 1, 3, 5).showedPattern());
}


// Keeps a run's network and scores after one block, and every pattern's
// values, as a network kept after that block holds them.
class KeepBlock final : public RunEvents {
public:
    KeepBlock(int block, const RunState& state) : block_(block), state_(state) {}
    void BlockEnded(int block, const NetworkState& net) override {
        if (block != block_)
            return;
        StartPoint kept;
        kept.network = net;
        kept.scores = state_.scores;
        // One pattern is the network's target; several are kept one after another.
        if (state_.patterns.count() > 1)
            for (int k = 0; k < state_.patterns.count(); ++k) {
                const std::span<const double> values = state_.patterns.pattern(k);
                kept.patternValues.insert(kept.patternValues.end(), values.begin(), values.end());
            }
        start = std::move(kept);
    }
    std::optional<StartPoint> start;

private:
    int block_;
    const RunState& state_;
};

// The activations a run's network had right after one presentation: taken when
// the next is about to be made, or after the block's last once it has learned
// (its test of the patterns comes after).
class ActivationsAfter final : public RunEvents {
public:
    ActivationsAfter(int block, int presentation, const RunState& state)
        : block_(block), presentation_(presentation), state_(state) {}
    bool KeepGoing() override {
        if (!taken && state_.trialBlock == block_ && state_.presentationIndex == presentation_ + 1)
            taken = state_.network.Activation;
        return true;
    }
    void BlockLearned(int block, const NetworkState& net) override {
        if (!taken && block == block_)
            taken = net.Activation;
    }
    std::optional<UnitValues> taken;

private:
    int block_;
    int presentation_;
    const RunState& state_;
};

// A network of `units` units, with the settings the model needs at that size
// to learn without overflowing.
RunParameters SizedRun(int units, double deviateSd, double learningRate, int blankedUnits) {
    RunParameters params = kDefaultRun;
    params.model.units = units;
    params.model.deviateSd = deviateSd;
    params.model.learningRate = learningRate;
    params.model.blankedUnits = blankedUnits;
    return params;
}

// What a run did in one block: after each presentation its activations, and
// which pattern it showed (-1: a random input).
class EveryPresentation final : public RunEvents {
public:
    EveryPresentation(int block, const RunState& state) : block_(block), state_(state) {}
    bool KeepGoing() override {
        if (state_.trialBlock == block_) {
            const int p = state_.presentationIndex;
            if (p > 1)
                after.push_back(state_.network.Activation);
            shown.push_back(ShownPattern(state_, p));
        }
        return true;
    }
    void BlockLearned(int block, const NetworkState& net) override {
        if (block == block_)
            after.push_back(net.Activation);
    }
    std::vector<UnitValues> after;
    std::vector<int> shown;

private:
    int block_;
    const RunState& state_;
};

struct SizedReplayCase {
    std::string name;
    RunParameters params;
    std::uint32_t seed;
    int block;
};

void PrintTo(const SizedReplayCase& c, std::ostream* out) { *out << c.name; }

class SizedReplayTest : public ::testing::TestWithParam<SizedReplayCase> {};

// The replay draws a random input at the network's size, and shows the pattern
// the run showed: the first presentation of each kind in the block (a random
// input, and each pattern shown) ends on the activations the run itself
// settled to, whatever the number of units, and the replay names that pattern.
TEST_P(SizedReplayTest, EndsOnTheRunsOwnActivationsAtAnySize) {
    const SizedReplayCase& c = GetParam();
    RunState state;
    RandomSource random;
    EveryPresentation run(c.block, state);
    const RunEnding ending = RunToEnd(state, c.params, random, c.seed, run);
    ASSERT_EQ(ending.how, RunEnd::completed);
    ASSERT_EQ(run.after.size(), run.shown.size());

    const auto units = static_cast<std::size_t>(c.params.model.units);
    std::vector<int> kindsSeen;
    for (std::size_t i = 0; i < run.shown.size(); ++i) {
        const int kind = run.shown[i];
        if (std::find(kindsSeen.begin(), kindsSeen.end(), kind) != kindsSeen.end())
            continue;
        kindsSeen.push_back(kind);
        const int presentation = static_cast<int>(i) + 1;
        const PresentationReplay replay =
            ReplayPresentation(c.params, c.seed, c.block, presentation);
        EXPECT_EQ(replay.shownPattern, kind) << "presentation " << presentation;
        ASSERT_EQ(replay.input.size(), units);
        ASSERT_EQ(replay.cycles.size(),
                  static_cast<std::size_t>(c.params.model.settlingCycles) + 1);
        for (const UnitValues& row : replay.cycles)
            ASSERT_EQ(row.size(), units);
        EXPECT_TRUE(SameBits(replay.cycles.back(), run.after[i]))
            << "presentation " << presentation;
    }
    // Each case's block holds random inputs and shown patterns.
    EXPECT_GE(kindsSeen.size(), 2U);
}

RunParameters EarlyTargetBlocks(RunParameters params) {
    params.schedule.targetBlocks = {{2, 3}};
    return params;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SizedReplayTest,
    ::testing::Values(
        SizedReplayCase{"FourUnits", EarlyTargetBlocks(SizedRun(4, 0.5, 0.045, 3)), 3, 2},
        SizedReplayCase{"FortyUnits", kDefaultRun, 3, 27},
        SizedReplayCase{"TwoHundredUnits", EarlyTargetBlocks(SizedRun(200, 0.1, 0.009, 5)), 3, 3},
        SizedReplayCase{"SeveralPatterns", ThreePatternRun(), 4, 3}),
    [](const ::testing::TestParamInfo<SizedReplayCase>& info) { return info.param.name; });

struct StartedReplayCase {
    std::string name;
    RunParameters params;
    // The run whose network is kept after `keptBlock`.
    std::uint32_t keptSeed;
    int keptBlock;
    // The run started from it.
    std::uint32_t seed;
    int block;
    int presentation;
    bool showsTarget;
};

void PrintTo(const StartedReplayCase& c, std::ostream* out) { *out << c.name; }

class StartedRunReplayTest : public ::testing::TestWithParam<StartedReplayCase> {};

TEST_P(StartedRunReplayTest, EndsOnTheRunsOwnActivationsToTheBit) {
    const StartedReplayCase& c = GetParam();
    RunState kept;
    RandomSource keptRandom;
    KeepBlock keep(c.keptBlock, kept);
    RunToEnd(kept, c.params, keptRandom, c.keptSeed, keep);
    ASSERT_TRUE(keep.start);

    RunState state;
    RandomSource random;
    state.network = keep.start->network;
    ActivationsAfter after(c.block, c.presentation, state);
    const RunEnding ending = StartFromToEnd(state, c.params, random, c.seed, keep.start->scores,
                                            after, keep.start->patternValues);
    ASSERT_EQ(ending.how, RunEnd::completed);
    ASSERT_TRUE(after.taken);

    const PresentationReplay replay =
        ReplayPresentation(c.params, c.seed, *keep.start, c.block, c.presentation);
    EXPECT_EQ(replay.showedPattern(), c.showsTarget);
    ASSERT_EQ(replay.cycles.size(), static_cast<std::size_t>(c.params.model.settlingCycles) + 1);
    EXPECT_TRUE(SameBits(replay.cycles.back(), *after.taken));
    // Replayed as a run that prepared its own network, it would settle elsewhere.
    EXPECT_FALSE(SameBits(
        ReplayPresentation(c.params, c.seed, c.block, c.presentation).cycles.back(), *after.taken));
}

INSTANTIATE_TEST_SUITE_P(
    Presentations, StartedRunReplayTest,
    ::testing::Values(
        StartedReplayCase{"DefaultFirstBlock", kDefaultRun, 3, 12, 7, 1, 4, false},
        StartedReplayCase{"DefaultTargetShown", kDefaultRun, 3, 12, 7, 27, 5, true},
        StartedReplayCase{"DefaultRandomInputInATargetBlock", kDefaultRun, 3, 40, 8, 30, 1, false},
        StartedReplayCase{"DefaultLastPresentation", kDefaultRun, 3, 40, 8, 30, 20, false},
        StartedReplayCase{"PatternsFirstBlock", ThreePatternRun(), 4, 5, 6, 1, 2, true},
        StartedReplayCase{"PatternsLaterBlockTarget", ThreePatternRun(), 4, 10, 6, 8, 2, true},
        StartedReplayCase{"PatternsLaterBlockRandom", ThreePatternRun(), 4, 10, 6, 8, 1, false}),
    [](const ::testing::TestParamInfo<StartedReplayCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kelvane
