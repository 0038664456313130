// The statistics per block: right values, the fields that need more runs left
// empty, and numbers that survive large offsets.

#include <gtest/gtest.h>

#include <cmath>

#include "results/block_summary.h"
#include "results/summary_file_format.h"

namespace kelvane {
namespace {

const ScheduleParameters kSchedule;
constexpr int kScoredBlocks = 58;

// The score is the same in every block, so a test can check whichever row it likes and work out
// the expected statistics from one number per run.
RunRecord Completed(std::uint32_t seed, double score) {
    RunRecord record;
    record.seed = seed;
    record.attempts = 1;
    record.scoredBlocks = kScoredBlocks;
    record.scores.assign(kScoredBlocks, score);
    return record;
}

// The scores keep all 58 entries, and only scoredBlocks tells how many count. A summary that went
// by the length of the scores would take in blocks the run never reached.
RunRecord Faulted(std::uint32_t seed, int scoredBlocks, double score) {
    RunRecord record = Completed(seed, score);
    record.scoredBlocks = scoredBlocks;
    record.fault = FaultKind::Overflow;
    return record;
}

// Reference quantiles computed to 40 digits by root-finding on the regularised
// incomplete beta function.
TEST(StudentT975, MatchesHighPrecisionValues) {
    EXPECT_NEAR(StudentT975(1), 12.706204736174704646, 1e-13);
    EXPECT_NEAR(StudentT975(3), 3.1824463052837095927, 1e-14);
    EXPECT_NEAR(StudentT975(10), 2.2281388519862747484, 1e-14);
    EXPECT_NEAR(StudentT975(99), 1.9842169515864174951, 1e-14);
    // Towards the normal distribution's 1.959964 for very many runs.
    EXPECT_NEAR(StudentT975(999'999), 1.9599663568164793145, 1e-13);
}

// The squared deviations from 2.5 add up to 5, and dividing by n - 1 = 3 gives the variance 5/3.
// The standard error divides the deviation by the root of 4, and the interval takes Student's t at
// 3 degrees of freedom.
TEST(BlockSummary, FourRunsGiveMeanSdSemAndTInterval) {
    BlockSummary summary(kSchedule);
    for (const double score : {1.0, 2.0, 3.0, 4.0})
        summary.add(Completed(1, score));
    const auto rows = summary.rows();
    ASSERT_EQ(rows.size(), 58u);
    const BlockStatistics& row = rows[30];
    EXPECT_EQ(row.block, 30);
    EXPECT_EQ(row.n, 4u);
    EXPECT_DOUBLE_EQ(*row.mean, 2.5);
    EXPECT_DOUBLE_EQ(*row.sd, std::sqrt(5.0 / 3.0));
    EXPECT_DOUBLE_EQ(*row.sem, std::sqrt(5.0 / 3.0) / 2.0);
    const double halfWidth = 3.1824463052837095927 * std::sqrt(5.0 / 3.0) / 2.0;
    EXPECT_NEAR(*row.ciLow, 2.5 - halfWidth, 1e-14);
    EXPECT_NEAR(*row.ciHigh, 2.5 + halfWidth, 1e-14);
}

// A one-pass sum of squares would lose every digit of the spread here.
TEST(BlockSummary, SpreadSurvivesALargeCommonOffset) {
    // The squares are near 1e18, where neighbouring doubles lie 128 apart, while the squared
    // deviations to be found add up to only 2.
    BlockSummary summary(kSchedule);
    for (const double score : {1e9 + 1.0, 1e9 + 2.0, 1e9 + 3.0})
        summary.add(Completed(1, score));
    const BlockStatistics row = summary.rows()[0];
    EXPECT_DOUBLE_EQ(*row.mean, 1e9 + 2.0);
    EXPECT_DOUBLE_EQ(*row.sd, 1.0);
}

TEST(BlockSummary, BlocksCountOnlyTheRunsThatReachedThem) {
    BlockSummary summary(kSchedule);
    summary.add(Completed(10, 1.0));
    summary.add(Faulted(11, 0, 5.0));   // stopped while preparing
    summary.add(Faulted(12, 1, 3.0));   // stopped in block 1
    summary.add(Faulted(13, 27, 2.0));  // stopped in block 27
    const auto rows = summary.rows();
    // Seed 11 scored no block, so block 0 averages 1, 3 and 2. Counting its 5.0 as well would give
    // 2.75.
    EXPECT_EQ(rows[0].n, 3u);
    EXPECT_DOUBLE_EQ(*rows[0].mean, 2.0);
    EXPECT_EQ(rows[1].n, 2u);
    // Seed 13 scored 27 blocks, numbered 0 to 26, so it still counts in row 26 and is gone from
    // row 27.
    EXPECT_EQ(rows[26].n, 2u);
    EXPECT_EQ(rows[27].n, 1u);
    EXPECT_EQ(summary.runs(), 4u);
    EXPECT_EQ(summary.faultedSeeds(), (std::vector<std::uint32_t>{11, 12, 13}));
}

TEST(BlockSummary, OneRunGivesOnlyTheMeanAndNoRunGivesNothing) {
    BlockSummary summary(kSchedule);
    summary.add(Faulted(1, 1, 0.25));
    const auto rows = summary.rows();
    EXPECT_EQ(rows[0].n, 1u);
    EXPECT_EQ(rows[0].mean, 0.25);
    // With one run, n - 1 is 0, so there is no spread to estimate and the fields stay empty
    // instead of showing a zero.
    EXPECT_FALSE(rows[0].sd || rows[0].sem || rows[0].ciLow || rows[0].ciHigh);
    EXPECT_EQ(rows[1].n, 0u);
    EXPECT_FALSE(rows[1].mean);

    const std::string csv = SummaryCsv(rows);
    // The inner find ends the header and the outer one the first row, whose newline is kept.
    EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find('\n') + 1) + 1),
              "block,target,n,mean,sd,sem,ci95_low,ci95_high\n0,0,1,0.25,,,,\n");
    EXPECT_NE(csv.find("\n1,0,0,,,,,\n"), std::string::npos);
}

TEST(SummaryCsv, MarksExactlyTheTargetBlocksAndEndsAfterBlock57) {
    BlockSummary summary(kSchedule);
    summary.add(Completed(1, 0.5));
    summary.add(Completed(2, 1.5));
    const std::string csv = SummaryCsv(summary.rows());
    std::vector<int> targets;
    std::size_t lines = 0;
    // Each step stands on the newline before a row, so the header isn't counted, and the file's
    // last newline ends the loop.
    for (std::size_t at = csv.find('\n'); at + 1 < csv.size(); at = csv.find('\n', at + 1)) {
        ++lines;
        const std::size_t comma = csv.find(',', at + 1);
        if (csv.compare(comma, 3, ",1,") == 0)
            targets.push_back(std::stoi(csv.substr(at + 1, comma - at - 1)));
    }
    EXPECT_EQ(lines, 58u);
    EXPECT_EQ(targets, (std::vector<int>{26, 27, 28, 29, 30, 56, 57}));
    // The search starts before the final newline, so it finds the start of the last row: block 57,
    // a target, 2 runs, mean 1.
    EXPECT_EQ(csv.substr(csv.rfind('\n', csv.size() - 2) + 1, 8), "57,1,2,1");
    EXPECT_EQ(csv.back(), '\n');
}

}  // namespace
}  // namespace kelvane
