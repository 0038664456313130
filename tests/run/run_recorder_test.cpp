// How a run ended, decided from what the schedule threw, and the outcome the
// recorder keeps: its scores, its networks and its ending.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "model/floating_point_fault.h"
#include "model/random_source.h"
#include "run/paired_run_events.h"
#include "run/run_ending.h"
#include "run/run_recorder.h"
#include "run/run_schedule.h"
#include "tests/support/default_parameters.h"
#include "tests/support/same_bits.h"
#include "tests/support/score_log.h"

namespace kelvane {
namespace {

using testing::SameBits;

// Makes a run end as a case asks: a fault thrown when the preparation has
// accepted its network (still the preparation: no block has begun, and the
// recorder, told after it, never hears of the network) or when a
// block starts, or a stop at the k-th question. Counts the endings it is told.
class Ender final : public RunEvents {
public:
    // Left empty, the preparation is allowed to succeed. A value is thrown from the
    // accepted-network event, after the network has been found but before block 1 starts.
    std::optional<FaultKind> faultInPreparation;
    // Blocks are numbered from 1, so 0 matches none and means that no block faults.
    int faultBlock = 0;
    int stopAt = 0;
    int completions = 0;
    std::vector<RunEnding> failures;

    void NetworkAccepted(std::uint32_t, int, std::span<const double>, const NetworkState&) override {
        if (faultInPreparation)
            throw FloatingPointFault(*faultInPreparation);
    }
    void BlockStarting(int block) override {
        if (block == faultBlock)
            throw FloatingPointFault(FaultKind::InvalidOperation);
    }
    // With stopAt at 0 the test short-circuits and the questions are not even counted. Otherwise
    // question number stopAt gets the answer false: with 45, questions 1 to 44 let the run go on
    // and the 45th stops it.
    bool KeepGoing() override { return stopAt == 0 || ++questions_ < stopAt; }
    void RunCompleted() override { ++completions; }
    void RunFailed(const RunEnding& ending) override { failures.push_back(ending); }

private:
    int questions_ = 0;
};

struct EndingCase {
    const char* name;
    std::uint32_t seed;
    // This field and the next two are copied into the Ender. An empty value or a 0 switches that
    // way of ending off, so a row with all three off ends as its seed and maxAttempts decide.
    std::optional<FaultKind> faultInPreparation;
    int faultBlock;
    int stopAt;
    int maxAttempts;
    RunEnding ending;
    // What the recorder keeps of it.
    std::string_view status;
    // Counts the accepted network's score as well as the blocks' scores. A complete run of 57
    // blocks gives 58, a fault at the start of block 10 leaves 1 + 9 = 10, and a failed
    // preparation leaves 0.
    int scoredBlocks;
    int attempts;
};

// Builds an expected ending from the parts a row cares about. The defaults fill the rest, so a
// completed or stopped ending is expected to carry Overflow although nothing overflowed.
RunEnding Ending(RunEnd how, FaultKind fault = FaultKind::Overflow, int block = 0,
                 int presentation = 0, int attempts = 0) {
    return RunEnding{how, fault, block, presentation, attempts};
}

// In the stop row, question 45 falls in block 3, since two blocks of 20 presentations use up 40
// questions and the fifth after them is presentation 5. Blocks 1 and 2 were scored, which with the
// accepted network makes 3 scores.
const EndingCase kEndingCases[] = {
    {"completed", 1, std::nullopt, 0, 0, 10000, Ending(RunEnd::completed), "ok", 58, 2},
    {"fault in the preparation", 1, FaultKind::DivisionByZero, 0, 0, 10000,
     Ending(RunEnd::fault, FaultKind::DivisionByZero, 0), "division by zero", 0, 0},
    {"fault in block 10", 1, std::nullopt, 10, 0, 10000,
     Ending(RunEnd::fault, FaultKind::InvalidOperation, 10), "invalid operation", 10, 2},
    {"overflow of seed 367 in block 1", 367, std::nullopt, 0, 0, 10000,
     Ending(RunEnd::fault, FaultKind::Overflow, 1), "overflow", 1, 2},
    // Seed 1 accepts its second network: one attempt is too few.
    {"preparation failed", 1, std::nullopt, 0, 0, 1,
     Ending(RunEnd::preparationFailed, FaultKind::Overflow, 0, 0, 1), "preparation failed", 0, 1},
    {"stopped before presentation 5 of block 3", 1, std::nullopt, 0, 45, 10000,
     Ending(RunEnd::stopped, FaultKind::Overflow, 3, 5), "stopped", 3, 2},
};

TEST(RunEnding, IsDecidedFromWhatTheRunThrewAndToldOnce) {
    for (const EndingCase& c : kEndingCases) {
        SCOPED_TRACE(c.name);
        RunParameters params = kDefaultRun;
        // Changed on a copy of the default run, so the attempt limit of one row does not carry
        // over to the next.
        params.schedule.maxAttempts = c.maxAttempts;
        Ender ender;
        ender.faultInPreparation = c.faultInPreparation;
        ender.faultBlock = c.faultBlock;
        ender.stopAt = c.stopAt;
        RunOutcome outcome;
        RunRecorder recorder(outcome, c.seed, params.schedule.blocks);
        // The order matters: the Ender comes first, so its throw on the accepted network keeps
        // that event from the recorder. This is why the preparation fault row expects no scores
        // and no attempts, while a fault in a block still shows 2 attempts.
        PairedRunEvents both(ender, recorder);
        // A state that has run before: its last block must not be taken for
        // where a fault in the preparation struck.
        RunState state;
        state.trialBlock = params.schedule.blocks;
        RandomSource random;

        // Faults, stops and a failed preparation come back here as a value instead of an
        // exception. The same ending must also reach the events, which the checks below compare
        // with the row.
        const RunEnding ending = RunToEnd(state, params, random, c.seed, both);

        EXPECT_EQ(ending, c.ending);
        const bool completed = c.ending.how == RunEnd::completed;
        EXPECT_EQ(ender.completions, completed ? 1 : 0);
        // The whole list is compared, so a failure told twice, or one told besides a completion,
        // fails the test just as a wrong ending does.
        if (completed)
            EXPECT_TRUE(ender.failures.empty());
        else
            EXPECT_EQ(ender.failures, std::vector<RunEnding>{c.ending});

        EXPECT_EQ(outcome.completed(), completed);
        EXPECT_EQ(outcome.status(), c.status);
        EXPECT_EQ(outcome.seed, c.seed);
        EXPECT_EQ(outcome.attempts, c.attempts);
        EXPECT_EQ(outcome.scoredBlocks, c.scoredBlocks);
        EXPECT_EQ(outcome.scores.size(), static_cast<std::size_t>(c.scoredBlocks));
    }
}

// A std::logic_error is neither a floating-point fault nor a stop, so RunToEnd must let it through
// to the caller and not report it as a way for the run to end.
TEST(RunEnding, AProgramFaultIsNoEndingButPropagates) {
    struct Broken final : RunEvents {
        void BlockStarting(int block) override {
            if (block == 2)
                throw std::logic_error("broken");
        }
    } broken;
    RunState state;
    RandomSource random;
    EXPECT_THROW(RunToEnd(state, kDefaultRun, random, 1, broken), std::logic_error);
}

// The log and the recorder hear the same run through one pair, so their scores and attempts can be
// compared directly. The default run has one pattern, hence a single score for block 57.
TEST(RunRecorder, KeepsTheScoresTheRunTells) {
    RunOutcome outcome;
    RunRecorder recorder(outcome, 1, kDefaultRun.schedule.blocks);
    testing::ScoreLog log;
    PairedRunEvents both(recorder, log);
    RunState state;
    RandomSource random;
    RunToEnd(state, kDefaultRun, random, 1, both);

    EXPECT_EQ(outcome.patterns, 1);
    EXPECT_EQ(outcome.scores, log.scores);
    EXPECT_EQ(outcome.attempts, log.attempts);
    ASSERT_EQ(outcome.blockScores(57).size(), 1u);
    EXPECT_TRUE(SameBits(outcome.blockScores(57)[0], state.accessibilityScore));
    EXPECT_TRUE(outcome.networks.empty()) << "no network was asked for";
}

// Keeps the network after every block, straight from the run.
class BlockStates final : public RunEvents {
public:
    std::vector<NetworkState> after;
    // The event hands over a reference to the run's network, which later blocks go on changing.
    // Storing it by value freezes the network as it was after this block.
    void BlockEnded(int /*block*/, const NetworkState& net) override { after.push_back(net); }
};

// The run is made twice from the same seed, once through the recorder and once through a plain
// view. The kept networks are thus checked against states that did not pass through the recorder.
TEST(RunRecorder, KeepsEveryBlocksNetworkWhenAsked) {
    RunOutcome outcome;
    RunState state;
    RandomSource random;
    RunRecorder recorder(outcome, 1, 57, KeptNetworks::activationsAndWeights);
    RunToEnd(state, kDefaultRun, random, 1, recorder);

    RunState again;
    BlockStates blocks;
    PerformRun(again, kDefaultRun, random, 1, blocks);

    EXPECT_TRUE(outcome.completed());
    EXPECT_TRUE(outcome.weightsKept);
    ASSERT_EQ(outcome.blocksDone(), 57);
    ASSERT_EQ(outcome.scores.size(), 58u);
    EXPECT_TRUE(SameBits(outcome.scores.back(), state.accessibilityScore));
    EXPECT_TRUE(SameBits(outcome.target, state.network.TargetPattern));
    // The kept networks start with the accepted one at index 0, so block b is at index b. The
    // plain view has no entry for the accepted network and holds block b at b - 1.
    for (int b = 1; b <= 57; ++b) {
        const NetworkSnapshot& kept = outcome.networks[static_cast<std::size_t>(b)];
        const NetworkState& seen = blocks.after[static_cast<std::size_t>(b - 1)];
        EXPECT_TRUE(SameBits(kept.activation, seen.Activation)) << "block " << b;
        for (int i = 0; i < kDefaultUnits; ++i)
            ASSERT_TRUE(SameBits(kept.weights[i], seen.Weights[i])) << "block " << b;
    }
}

// Leaving the weights out must not change how many networks are kept: the accepted one and 57
// blocks still make 58, with weight tables of 0 units.
TEST(RunRecorder, KeepsActivationsAloneWhenAsked) {
    RunOutcome outcome;
    RunState state;
    RandomSource random;
    RunRecorder recorder(outcome, 1, 57, KeptNetworks::activations);
    RunToEnd(state, kDefaultRun, random, 1, recorder);
    EXPECT_FALSE(outcome.weightsKept);
    ASSERT_EQ(outcome.networks.size(), 58u);
    EXPECT_TRUE(SameBits(outcome.networks.back().activation, state.network.Activation));
    EXPECT_EQ(outcome.networks.back().weights.units(), 0);
}

TEST(RunRecorder, AFaultKeepsTheBlocksBeforeIt) {
    // Seed 367 overflows in block 1: only the accepted network is kept.
    RunOutcome outcome;
    RunState state;
    RandomSource random;
    RunRecorder recorder(outcome, 367, 57, KeptNetworks::activationsAndWeights);
    // The returned ending is not needed here, because the outcome itself must hold the fault.
    RunToEnd(state, kDefaultRun, random, 367, recorder);
    EXPECT_FALSE(outcome.completed());
    EXPECT_EQ(outcome.fault, FaultKind::Overflow);
    EXPECT_EQ(outcome.scores.size(), 1u);
    EXPECT_EQ(outcome.blocksDone(), 0);
}

// The first run overflows and leaves one score and a fault behind. If the second recorder added to
// that outcome, there would be 59 scores and not 58, and the old fault could still make the run
// look unfinished.
TEST(RunRecorder, StartsAfreshOnAnOutcomeThatHeldAnotherRun) {
    RunOutcome outcome;
    RunState state;
    RandomSource random;
    RunRecorder first(outcome, 367, 57);
    RunToEnd(state, kDefaultRun, random, 367, first);
    RunRecorder second(outcome, 1, 57);
    RunToEnd(state, kDefaultRun, random, 1, second);
    EXPECT_TRUE(outcome.completed());
    EXPECT_EQ(outcome.seed, 1u);
    EXPECT_EQ(outcome.scores.size(), 58u);
}

}  // namespace
}  // namespace kelvane
