// The files of an experiment of several patterns: a row per run, block and
// pattern, written and read back to the same record, and a summary per block
// and pattern.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "results/block_summary.h"
#include "results/run_rows.h"
#include "results/runs_file_reader.h"
#include "results/summary_file_format.h"
#include "tests/experiment/temp_folder.h"

namespace kelvane {
namespace {

const std::vector<std::string> kNames = {"AB", "AC", "X"};

// Run 4 of three patterns, scored through `scoredBlocks` blocks (scores b + p/4).
RunRecord Record(int scoredBlocks) {
    RunRecord record;
    record.run = 4;
    record.seed = 9;
    record.attempts = 2;
    record.patterns = 3;
    record.scoredBlocks = scoredBlocks;
    for (int block = 0; block < scoredBlocks; ++block)
        for (int p = 0; p < 3; ++p)
            record.scores.push_back(block + p / 4.0);
    return record;
}

struct RowsCase {
    const char* name;
    RunRecord record;
    const char* rows;
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

std::vector<RowsCase> RowsCases() {
    RunRecord testFault = Record(1);
    testFault.fault = FaultKind::Overflow;
    testFault.partialScores = {1.5};
    RunRecord firstTestFault = Record(1);
    firstTestFault.fault = FaultKind::InvalidOperation;
    RunRecord preparationFault = Record(0);
    preparationFault.attempts = 0;
    preparationFault.fault = FaultKind::DivisionByZero;
    RunRecord failed = Record(0);
    failed.attempts = 5;
    failed.preparationFailed = true;
    return {
        {"completed", Record(2),
         "4,9,2,0,AB,0,ok\n4,9,2,0,AC,0.25,ok\n4,9,2,0,X,0.5,ok\n"
         "4,9,2,1,AB,1,ok\n4,9,2,1,AC,1.25,ok\n4,9,2,1,X,1.5,ok\n"},
        {"fault in the second pattern's test", testFault,
         "4,9,2,0,AB,0,ok\n4,9,2,0,AC,0.25,ok\n4,9,2,0,X,0.5,ok\n"
         "4,9,2,1,AB,1.5,ok\n4,9,2,1,AC,,overflow\n"},
        {"fault in the first pattern's test", firstTestFault,
         "4,9,2,0,AB,0,ok\n4,9,2,0,AC,0.25,ok\n4,9,2,0,X,0.5,ok\n"
         "4,9,2,1,AB,,invalid operation\n"},
        {"fault in the preparation", preparationFault, "4,9,,0,AB,,division by zero\n"},
        {"preparation failed", failed, "4,9,5,0,AB,,preparation failed\n"},
    };
}

class PatternRows : public ::testing::TestWithParam<RowsCase> {};

// The rows as written, and read back into the record they came from.
TEST_P(PatternRows, WriteEveryPatternAndReadBack) {
    const RunRecord& record = GetParam().record;
    std::string text;
    AppendRunRows(text, record, {}, kNames);
    ASSERT_EQ(text, GetParam().rows);

    const std::string header = RunRowsHeader({}, true);
    ASSERT_EQ(header, "run,seed,attempts,block,pattern,score,status\n");
    // Each case runs as a process of its own, side by side with the others.
    const TempFolder folder;
    const auto path = folder.path() / "pattern_rows.csv";
    std::ofstream(path, std::ios::binary) << header << text;
    RunsFileReader reader(path.string(), header, kNames);
    const auto run = reader.next();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->record.scoredBlocks, record.scoredBlocks);
    EXPECT_EQ(run->record.scores, record.scores);
    EXPECT_EQ(run->record.partialScores, record.partialScores);
    EXPECT_EQ(run->record.fault, record.fault);
    EXPECT_EQ(run->record.preparationFailed, record.preparationFailed);
    EXPECT_EQ(run->record.patterns, 3);
    EXPECT_FALSE(reader.next());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PatternRows, ::testing::ValuesIn(RowsCases()));

// Rows this program never writes: patterns out of order, a block missing a pattern.
TEST(PatternRowsReader, RefusesRowsOutOfPatternOrder) {
    const std::string header = RunRowsHeader({}, true);
    for (const char* rows : {"4,9,2,0,AC,0.25,ok\n", "4,9,2,0,AB,0,ok\n4,9,2,0,AB,0,ok\n",
                             "4,9,2,0,AB,0,ok\n4,9,2,0,AC,0.25,ok\n", "4,9,2,0,,0,ok\n"}) {
        const TempFolder folder;
        const auto path = folder.path() / "pattern_rows_bad.csv";
        std::ofstream(path, std::ios::binary) << header << rows;
        RunsFileReader reader(path.string(), header, kNames);
        EXPECT_THROW(reader.next(), RunsFileError) << rows;
    }
}

// Per block and pattern: whether the block's phase showed the pattern, and only
// completed blocks counted (a fault in block 1's tests leaves block 1 out).
TEST(PatternSummary, RowPerBlockAndPatternSaysWhichWereShown) {
    ScheduleParameters schedule;
    schedule.blocks = 2;
    schedule.phases = {{"one", 1, 0, {0}, 1}, {"two", 1, 0, {1, 2}, 1}};
    BlockSummary summary(schedule, kNames);
    summary.add(Record(3));
    RunRecord faulted = Record(1);
    faulted.fault = FaultKind::Overflow;
    faulted.partialScores = {7.0};
    summary.add(faulted);

    const std::string csv = SummaryCsv(summary.rows(), true);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "block,pattern,shown,n,mean,sd,sem,ci95_low,ci95_high");
    std::vector<std::string> starts;
    for (const BlockStatistics& row : summary.rows())
        starts.push_back(std::to_string(row.block) + row.pattern + (row.target ? "+" : "-") +
                         std::to_string(row.n));
    EXPECT_EQ(starts, (std::vector<std::string>{"0AB-2", "0AC-2", "0X-2", "1AB+1", "1AC-1",
                                                "1X-1", "2AB-1", "2AC+1", "2X+1"}));
    EXPECT_EQ(summary.patternRows(1)[2].mean, 2.25);
}

}  // namespace
}  // namespace kelvane
