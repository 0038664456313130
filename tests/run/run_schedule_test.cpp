// The run schedule: which blocks show the target, what is drawn when and in
// which order, what a run leaves behind, and how a fault ends it.

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "model/floating_point_fault.h"
#include "run/run_schedule.h"
#include "tests/support/scripted_source.h"
#include "tests/support/default_parameters.h"

namespace kelvane {
namespace {

// Logs every event in order, and the target slots each block ran with.
class RecordingView : public RunEvents {
public:
    // Keeps a reference to the state, so the state must outlive the view and be the one given to
    // PerformRun.
    explicit RecordingView(const RunState& state) : state_(state) {}

    void NetworkAccepted(std::uint32_t, int, std::span<const double> told,
                         const NetworkState& net) override {
        log.push_back("accepted");
        // Copied at acceptance, so that a test can later compare it with the target the state
        // holds when the run is over.
        shownTarget = net.TargetPattern;
        scores.push_back(told.front());
    }
    void BlockStarting(int block) override { log.push_back("block " + std::to_string(block)); }
    void BlockLearned(int block, const NetworkState&) override {
        log.push_back("learned " + std::to_string(block));
        // The event does not carry the slots, so they are read from the state. They are copied now
        // because the next block sets them again.
        slotsByBlock.push_back(state_.targetSlots);
    }
    void BlockScored(int block, std::span<const double> told) override {
        log.push_back("scored " + std::to_string(block));
        EXPECT_EQ(told.size(), 1u);
        scores.push_back(told.front());
    }
    void BlockEnded(int block, const NetworkState& net) override {
        log.push_back("ended " + std::to_string(block));
        // Compares addresses, not contents: the event must pass the state's own network and not a
        // copy. A view that wants to keep it has to copy it.
        EXPECT_EQ(&net, &state_.network);
    }
    void RunCompleted() override { log.push_back("end"); }

    std::vector<std::string> log;
    std::vector<TargetSlots> slotsByBlock;
    // The accepted network's score, then every block's.
    std::vector<double> scores;
    UnitValues shownTarget{};

private:
    const RunState& state_;
};

int TargetCount(const TargetSlots& slots) {
    int n = 0;
    for (bool f : slots.flags)
        n += f;
    return n;
}

class WholeRun : public ::testing::Test {
protected:
    // Runs once for each test of the fixture, so each starts from its own finished run of seed 1
    // and shares nothing with the others.
    void SetUp() override { PerformRun(state, kDefaultRun, random, 1, view); }
    RunState state;
    RandomSource random;
    // Declared after state because members are initialised in the order of their declaration, and
    // the view binds a reference to it.
    RecordingView view{state};
};

// The full log is compared, so a missing, repeated or misplaced event fails. It has 230 entries: 4
// for each of the 57 blocks, plus the acceptance and the end.
TEST_F(WholeRun, TellsTheEventsInScheduleOrder) {
    std::vector<std::string> expected = {"accepted"};
    for (int b = 1; b <= kDefaultRun.schedule.blocks; ++b) {
        const std::string n = std::to_string(b);
        expected.insert(expected.end(), {"block " + n, "learned " + n, "scored " + n, "ended " + n});
    }
    expected.push_back("end");
    EXPECT_EQ(view.log, expected);
}

// Asks the schedule alone, without a run. The blocks are 1, 1 + 5, 1 + 10 and so on up to 56, so
// the last block, 57, is not among them.
TEST(RunSchedule, RedrawsTheWeightPanelAfterTheFirstBlockAndEveryFifthAfterIt) {
    std::vector<int> redrawn;
    for (int b = 1; b <= kDefaultRun.schedule.blocks; ++b)
        if (kDefaultRun.schedule.redrawsWeights(b))
            redrawn.push_back(b);
    EXPECT_EQ(redrawn, (std::vector<int>{1, 6, 11, 16, 21, 26, 31, 36, 41, 46, 51, 56}));
}

TEST_F(WholeRun, ShowsTheTargetInTenFreshSlotsOfTheTargetBlocksOnly) {
    ASSERT_EQ(view.slotsByBlock.size(), 57u);
    int targetPresentations = 0;
    std::set<std::vector<std::uint8_t>> distinct;
    for (int b = 1; b <= kDefaultRun.schedule.blocks; ++b) {
        const TargetSlots& slots = view.slotsByBlock[b - 1];
        // Blocks 26 to 30 and the last two, 56 and 57, make seven target blocks. At 10 target
        // presentations each, that gives the total of 70 below.
        const bool target = (b >= 26 && b <= 30) || b >= 56;
        EXPECT_EQ(TargetCount(slots), target ? 10 : 0) << "block " << b;
        targetPresentations += TargetCount(slots);
        if (target)
            distinct.insert(slots.flags);
    }
    EXPECT_EQ(targetPresentations, 70);
    // Drawn afresh for each of the seven target blocks (seven equal draws
    // of 10 from 20 would be a broken generator, not chance).
    EXPECT_GT(distinct.size(), 1u);
}

TEST_F(WholeRun, LeavesTheLastScoreInTheState) {
    ASSERT_EQ(view.scores.size(), 58u);
    // Index 0 holds the accepted network's score, so index 57 is the score of block 57.
    EXPECT_EQ(state.accessibilityScore, view.scores[57]);
    EXPECT_EQ(state.trialBlock, 57);
}

// One side was copied when the network was accepted and the other is read after the last block, so
// this also shows that the target stays the same through the run.
TEST_F(WholeRun, ShowsTheTargetThatTheRunPresents) {
    EXPECT_EQ(view.shownTarget, state.network.TargetPattern);
}

TEST(RunSchedule, RepeatsExactlyFromItsSeed) {
    RunState a, b;
    // The second generator begins in another state, so equal results show that PerformRun reseeds
    // it from the seed it is given.
    RandomSource ra, rb(999);  // different engine states before the reseed
    RecordingView va(a), vb(b);
    PerformRun(a, kDefaultRun, ra, 31337, va);
    PerformRun(b, kDefaultRun, rb, 31337, vb);
    EXPECT_EQ(va.scores, vb.scores);
    EXPECT_EQ(a.network, b.network);
}

TEST(RunSchedule, PreparationThresholdIsStrict) {
    struct Row {
        double score;
        bool accepted;
    };
    // The first three rows close in on the limit from both sides: 0.05 itself is refused, a value
    // just below it is accepted and one just above is refused. Negative scores and zero lie below
    // the limit and pass.
    const Row rows[] = {{0.05, false},        {0.0499999999999, true},
                        {0.050000001, false}, {-1.2, true},
                        {0.0, true},          {2.0, false}};
    for (const Row& r : rows)
        EXPECT_EQ(kDefaultRun.schedule.preparationAccepts(r.score), r.accepted) << r.score;
}

TEST(RunSchedule, TargetStimulusCountsEveryDrawUntilTenDistinctSlots) {
    testing::ScriptedSource random;
    // Repeats (3, 3, 19) are drawn and wasted; slots are 1-based.
    random.addIntegers({3, 3, 0, 19, 19, 5, 7, 9, 11, 13, 15, 17});
    TargetSlots slots;
    slots.flags.assign(20, 1);  // cleared first
    TargetStimulus(slots, 10, random);
    // All twelve scripted integers must be used: ten distinct slots and two repeats. The count
    // matters because a repeat also moves the random stream on, and so shifts whatever is drawn
    // later.
    EXPECT_EQ(random.integersTaken(), 12u);
    std::vector<std::uint8_t> expected(20, 0);
    // The draws are 0-based and these slots 1-based: draw 3 is slot 4, draw 0 is slot 1 and draw
    // 19 is slot 20. The order is that of the first appearances.
    for (int p : {4, 1, 20, 6, 8, 10, 12, 14, 16, 18})
        expected[p - 1] = 1;
    EXPECT_EQ(slots.flags, expected);

    RandomStimulus(slots);
    EXPECT_EQ(TargetCount(slots), 0);
}

TEST(RunSchedule, FaultEndsTheRunWhereItStands) {
    // Seed 367 overflows during the first presentation of block 1.
    RunState state;
    RandomSource random;
    RecordingView view(state);
    try {
        PerformRun(state, kDefaultRun, random, 367, view);
        FAIL() << "no fault raised";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::Overflow);
    }
    EXPECT_EQ(state.trialBlock, 1);
    EXPECT_EQ(state.presentationIndex, 1);
    // The block started but was neither learned, scored nor ended, and the end of the run was not
    // told.
    EXPECT_EQ(view.log, (std::vector<std::string>{"accepted", "block 1"}));

    // The next run starts afresh and completes.
    RecordingView next(state);
    // Uses the same state and generator that the fault left half way, so anything not set up again
    // by the run would show here.
    PerformRun(state, kDefaultRun, random, 1, next);
    EXPECT_EQ(next.log.back(), "end");
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// Says stop at its k-th question, and counts the questions and the blocks learnt.
class StoppingView final : public RunEvents {
public:
    explicit StoppingView(int stopAt) : stopAt_(stopAt) {}
    // Counts before comparing, so the answer to question number stopAt is already no. With 1 the
    // run stops before its first presentation.
    bool KeepGoing() override { return ++questions < stopAt_; }
    void BlockLearned(int /*block*/, const NetworkState& /*net*/) override { ++blocksLearned; }
    int questions = 0;
    int blocksLearned = 0;

private:
    int stopAt_;
};

TEST(RunSchedule, AViewStopsTheRunBeforeAPresentationAndIsAskedOncePerPresentation) {
    // Question k comes before presentation k of the run: 20 per block.
    const struct {
        int stopAt;
        int block;
        int presentation;
    } cases[] = {{1, 1, 1}, {2, 1, 2}, {21, 2, 1}, {45, 3, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAt);
        RunState state;
        RandomSource random;
        StoppingView view(c.stopAt);
        try {
            PerformRun(state, kDefaultRun, random, 1, view);
            ADD_FAILURE() << "the run was not stopped";
        } catch (const RunStopped& stopped) {
            EXPECT_EQ(stopped.block(), c.block);
            EXPECT_EQ(stopped.presentation(), c.presentation);
        }
        // Equality also shows that nothing is asked again once the view has said stop.
        EXPECT_EQ(view.questions, c.stopAt);
        EXPECT_EQ(state.trialBlock, c.block);
        EXPECT_EQ(state.presentationIndex, c.presentation);
        EXPECT_EQ(view.blocksLearned, c.block - 1) << "only whole blocks are told";
    }
}

}  // namespace
}  // namespace kelvane
