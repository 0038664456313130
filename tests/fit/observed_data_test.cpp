// A summary of kelvane-batch read as observed values: in the summary writer's
// own format, its mean and sem are the data, its other columns are passed
// over, and rows without a mean or a sem are left out; the summary's columns
// in a file that is no summary are refused, naming why.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "fit/fit_input_error.h"
#include "fit/observed_data.h"
#include "results/summary_file_format.h"
#include "tests/fit/fit_support.h"

namespace kelvane {
namespace {

using ::testing::HasSubstr;
using testing::SmallExperiment;
using testing::TwoPatternExperiment;

// A summary row of `n` runs, its mean `mean` and, from two runs on, its sem
// 0.1; none of them where no run reached the block.
BlockStatistics Row(int block, std::uint64_t n, double mean, const std::string& pattern = {}) {
    BlockStatistics row;
    row.block = block;
    row.pattern = pattern;
    // Block 2 alone is marked as a target, so a summary with blocks 1 and 2 holds both values of
    // the flag, while no expected point depends on it.
    row.target = block == 2;
    row.n = n;
    if (n >= 1)
        row.mean = mean;
    if (n >= 2) {
        // Keeps the row consistent, since a sem is the sd over the root of n: with 5 runs the sd
        // is about 0.2236 and the sem 0.1.
        row.sd = 0.1 * std::sqrt(static_cast<double>(n));
        row.sem = 0.1;
        row.ciLow = mean - 0.2;
        row.ciHigh = mean + 0.2;
    }
    return row;
}

// One observed point flattened for comparison, with its condition and pattern as indexes from 0.
// The sem has no field here because Points checks it.
struct Observed {
    std::size_t condition;
    int block;
    double mean;
    std::size_t pattern;
};

// Lists the points condition by condition in their stored order, so comparing the result also
// checks the order of the rows.
std::vector<Observed> Points(const ObservedData& data) {
    std::vector<Observed> points;
    for (std::size_t c = 0; c < data.conditions.size(); ++c)
        for (const ObservedPoint& point : data.conditions[c].points) {
            // Exact equality holds only if the sem written as text reads back as the same double.
            // A mismatch is reported without stopping, so the list still comes out whole.
            EXPECT_EQ(point.sem, 0.1) << "block " << point.block;
            points.push_back({c, point.block, point.mean, point.pattern});
        }
    return points;
}

// Exact comparison of the means works because the cases use binary fractions such as 0.125, which
// lose nothing as text.
bool operator==(const Observed& a, const Observed& b) {
    return a.condition == b.condition && a.block == b.block && a.mean == b.mean &&
           a.pattern == b.pattern;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Observed; without it a failed comparison would print raw bytes.
void PrintTo(const Observed& o, std::ostream* out) {
    *out << "(condition " << o.condition << ", block " << o.block << ", " << o.mean << ", pattern "
         << o.pattern << ")";
}

TEST(ParseObservedData, ASummaryIsReadAsItIs) {
    struct Case {
        const char* what;
        std::string csv;
        Experiment experiment;
        std::vector<std::string> conditionKeys;
        bool hasPattern;
        std::vector<Observed> points;
    };
    std::string sweep = SummaryHeader({"schedule.target_blocks"});
    // Each prefix is the swept value's cell with its comma, put before every row of the call. The
    // two calls thus give two conditions: blocks 1 and 2 under 2-4, and block 1 under 6.
    AppendSummaryRows(sweep, {Row(1, 5, 0.5), Row(2, 5, 0.75)}, "\"2-4\",");
    AppendSummaryRows(sweep, {Row(1, 5, 0.25)}, "6,");
    // In the third case the row of one run has a mean but no sem and the row of no runs has
    // neither, so only blocks 1 and 4 remain.
    const std::vector<Case> cases = {
        {"one pattern",
         SummaryCsv({Row(0, 5, -1.0), Row(1, 5, 0.5), Row(2, 5, 0.75)}),
         SmallExperiment(),
         {},
         false,
         {{0, 0, -1.0, 0}, {0, 1, 0.5, 0}, {0, 2, 0.75, 0}}},
        {"several patterns, with the pattern column",
         SummaryCsv({Row(1, 5, 0.5, "A"), Row(1, 5, -0.5, "B"), Row(2, 5, 0.75, "A"),
                     Row(2, 5, -0.25, "B")},
                    true),
         TwoPatternExperiment(),
         {},
         true,
         {{0, 1, 0.5, 0}, {0, 1, -0.5, 1}, {0, 2, 0.75, 0}, {0, 2, -0.25, 1}}},
        {"rows of blocks no run reached, or only one",
         SummaryCsv({Row(1, 5, 0.5), Row(2, 1, 0.75), Row(3, 0, 0.0), Row(4, 3, 0.125)}),
         SmallExperiment(),
         {},
         false,
         {{0, 1, 0.5, 0}, {0, 4, 0.125, 0}}},
        {"a sweep's, with a condition per swept value",
         sweep,
         SmallExperiment(),
         {"schedule.target_blocks"},
         false,
         {{0, 1, 0.5, 0}, {0, 2, 0.75, 0}, {1, 1, 0.25, 0}}},
    };
    const std::vector<FreeParameter> free = {{"learning.rate", 0.01, 0.2, std::nullopt}};
    for (const Case& c : cases) {
        const ObservedData data = ParseObservedData(c.csv, "summary.csv", c.experiment, free);
        EXPECT_TRUE(data.hasSem) << c.what;
        EXPECT_EQ(data.hasPattern, c.hasPattern) << c.what;
        EXPECT_EQ(data.conditionKeys, c.conditionKeys) << c.what;
        EXPECT_EQ(Points(data), c.points) << c.what;
    }
}

TEST(ParseObservedData, TheSummarysOwnColumnsAreRefusedOutsideASummary) {
    struct Case {
        const char* what;
        std::string csv;
        const char* message;
    };
    std::string zeroSem = SummaryCsv({Row(1, 5, 0.5)});
    // The search text is 0.1 at 17 significant digits between two commas, 21 characters in all. It
    // matches the sem alone, as the sd of 5 runs is about 0.2236. Were the number format to
    // change, find would return npos and replace would throw, failing the test.
    zeroSem.replace(zeroSem.find(",0.10000000000000001,"), 21, ",0,");
    const std::vector<Case> cases = {
        {"an n column in data of one's own", "block,mean,n\n1,0.5,10\n",
         "summary.csv:1: the column n is a column of kelvane-batch's summary, which is read as "
         "data only with the summary's whole header (block,target,n,mean,sd,sem,ci95_low,"
         "ci95_high"},
        {"a summary short of a column", "block,target,n,mean,sd,sem,ci95_low\n1,0,5,0.5,1,0.1,0\n",
         "the column target is a column of kelvane-batch's summary"},
        {"a summary whose every row lacks a sem", SummaryCsv({Row(1, 1, 0.5), Row(2, 0, 0.0)}),
         "summary.csv: no row of the summary has a mean and a sem"},
        {"a summary's sem of 0", zeroSem, "summary.csv:2: sem must be above 0"},
    };
    const std::vector<FreeParameter> free = {{"learning.rate", 0.01, 0.2, std::nullopt}};
    for (const Case& c : cases) {
        try {
            ParseObservedData(c.csv, "summary.csv", SmallExperiment(), free);
            // Reached only when parsing returns normally; an exception of another type passes the
            // handler below and fails the test as well.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const FitInputError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.what;
        }
    }
}

}  // namespace
}  // namespace kelvane
