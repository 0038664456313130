// Parallel runs handed over in run order, with the right seeds, stoppable, and
// never hanging when the receiver fails.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "results/ordered_runs.h"

namespace kelvane {
namespace {

// A plan of the default experiment.
BatchPlan Plan(std::uint64_t runs, std::uint32_t firstSeed, unsigned threads) {
    BatchPlan plan;
    plan.runs = runs;
    plan.firstSeed = firstSeed;
    plan.threads = threads;
    return plan;
}

// Runs the whole plan without asking it to stop, so RunInOrder must report completion. The records
// stay in the order in which they were handed over.
std::vector<RunRecord> Collect(const BatchPlan& plan) {
    std::vector<RunRecord> records;
    const bool completed = RunInOrder(
        plan, [&](const RunRecord& record) { records.push_back(record); }, [] { return true; });
    EXPECT_TRUE(completed);
    return records;
}

// Scores are compared exactly, without a tolerance, so even a last digit that depended on the
// threads would fail.
void ExpectSameRecords(const std::vector<RunRecord>& a, const std::vector<RunRecord>& b) {
    // Ends this function when the sizes differ, before the loop could read past the shorter list.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].run, b[i].run);
        EXPECT_EQ(a[i].seed, b[i].seed);
        EXPECT_EQ(a[i].attempts, b[i].attempts);
        EXPECT_EQ(a[i].scoredBlocks, b[i].scoredBlocks);
        EXPECT_EQ(a[i].scores, b[i].scores);
        EXPECT_EQ(a[i].fault, b[i].fault);
    }
}

// The seed is the first seed plus the run number less one: run 3 from 7 gets 9, and run 2 from
// 4294967295 wraps to 0.
TEST(RunSeed, WrapsModulo2To32) {
    EXPECT_EQ(RunSeed(7, 1), 7u);
    EXPECT_EQ(RunSeed(7, 3), 9u);
    EXPECT_EQ(RunSeed(4294967295u, 1), 4294967295u);
    EXPECT_EQ(RunSeed(4294967295u, 2), 0u);
    EXPECT_EQ(RunSeed(0, 1'000'000), 999'999u);
}

// More threads than runs, and a window that wraps, must not change a thing.
TEST(RunInOrder, HandsOverTheSameRecordsInRunOrderForAnyThreadCount) {
    // The first seed lies three below 2 to the power 32, so runs 1 to 3 use the last seeds and
    // runs 4 to 6 use 0, 1 and 2.
    const std::vector<RunRecord> one = Collect(Plan(6, 4294967293u, 1));
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].run, i + 1);
        EXPECT_EQ(one[i].seed, RunSeed(4294967293u, i + 1));
    }
    ExpectSameRecords(one, Collect(Plan(6, 4294967293u, 3)));
    ExpectSameRecords(one, Collect(Plan(6, 4294967293u, 16)));
}

// Seed 367 overflows in block 1. Its record says so, and the runs finished
// around it on other threads keep every block, in their places.
TEST(RunInOrder, FaultedRunIsRecordedAmongCompleteOnesForAnyThreadCount) {
    // The seeds are 365 to 369, which puts the faulted run third, with two complete ones on either
    // side.
    const std::vector<RunRecord> one = Collect(Plan(5, 365, 1));
    ASSERT_EQ(one.size(), 5u);
    for (const RunRecord& record : one) {
        if (record.seed == 367) {
            EXPECT_EQ(record.fault, FaultKind::Overflow);
            EXPECT_EQ(record.scoredBlocks, 1);
        } else {
            EXPECT_TRUE(record.completed()) << "seed " << record.seed;
            EXPECT_EQ(record.scoredBlocks, 58) << "seed " << record.seed;
        }
    }
    ExpectSameRecords(one, Collect(Plan(5, 365, 2)));
    ExpectSameRecords(one, Collect(Plan(5, 365, 4)));
}

// Pins exact results for seed 1, so a change in the calculation or in the order of random draws
// shows here. With 58 scored blocks, the last score has index 57.
TEST(RunInOrder, RecordsTheWindowsRunOfTheSameSeed) {
    const std::vector<RunRecord> records = Collect(Plan(1, 1, 2));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].attempts, 2);
    EXPECT_EQ(records[0].scoredBlocks, 58);
    EXPECT_EQ(records[0].scores[0], -0.17168779829760403);
    EXPECT_EQ(records[0].scores[57], 0.94928070347174554);
}

// The second function says whether to go on. It turns false once the third record is in, and no
// fourth may follow, even if another thread has already finished it.
TEST(RunInOrder, StopsWhenAskedAndSaysSo) {
    std::vector<std::uint64_t> runs;
    const bool completed = RunInOrder(
        Plan(1000, 5, 2), [&](const RunRecord& record) { runs.push_back(record.run); },
        [&] { return runs.size() < 3; });
    EXPECT_FALSE(completed);
    EXPECT_EQ(runs, (std::vector<std::uint64_t>{1, 2, 3}));
}

// The receiver's exception must come out of RunInOrder itself, and the receiver must not be called
// again, so the count stays at 2. Threads left waiting would show as a test that does not end.
TEST(RunInOrder, FailingReceiverEndsTheBatchWithoutHanging) {
    int received = 0;
    EXPECT_THROW(RunInOrder(
                     Plan(1000, 5, 2),
                     [&](const RunRecord&) {
                         if (++received == 2)
                             throw std::runtime_error("disk full");
                     },
                     [] { return true; }),
                 std::runtime_error);
    EXPECT_EQ(received, 2);
}

}  // namespace
}  // namespace kelvane
