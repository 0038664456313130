// The conditions of a sweep, the CSV fields of their values, and runs files
// read back into the very records that wrote them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "experiment/experiment_error.h"
#include "experiment/parameter_values.h"
#include "results/csv.h"
#include "results/run_rows.h"
#include "results/runs_file_reader.h"
#include "results/sweep.h"
#include "tests/experiment/temp_folder.h"

namespace kelvane {
namespace {

// Takes sweep option text through its whole life: it is parsed into axes, the axes are expanded
// into one experiment per condition, and the conditions' values come out as text fit for a CSV
// column. The later tests write run records behind such a column and read them back, which works
// when the reader is given the header the rows were written under. Refusals matter as much as
// results, and each must be one line of text. The tests share no state, and those that need a file
// make their own temporary folder.
TEST(Sweep, ConditionsVaryTheFirstAxisSlowestInTheFilesForm) {
    // A list splits at commas unless it holds a semicolon. The second option therefore has three
    // values, the first of which, 26-30, 56-57, keeps its comma.
    const std::vector<SweepAxis> axes{
        ParseSweepOption("learning.rate=0.030, 1e-2"),
        ParseSweepOption("schedule.target_blocks=26-30, 56-57;5;1-3")};
    // The extra setting is no axis: it adds neither conditions nor a value, so 2 rates times 3
    // target lists still give 6 conditions of two values each.
    const auto conditions = SweepConditions(Experiment{}, axes, {"settling.cycles=20"});
    ASSERT_EQ(conditions.size(), 6u);
    // Values are compared in the form the program writes, not as typed: 0.030 becomes 0.03 and
    // 1e-2 becomes 0.01.
    const std::vector<std::vector<std::string>> expected{
        {"0.03", "26-30, 56-57"}, {"0.03", "5"}, {"0.03", "1-3"},
        {"0.01", "26-30, 56-57"}, {"0.01", "5"}, {"0.01", "1-3"}};
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        EXPECT_EQ(conditions[i].values, expected[i]);
        EXPECT_EQ(ParameterText(conditions[i].experiment, "learning.rate"), expected[i][0]);
        EXPECT_EQ(ParameterText(conditions[i].experiment, "schedule.target_blocks"),
                  expected[i][1]);
    }
    EXPECT_EQ(ConditionText(SweptKeys(axes), conditions[1].values),
              "learning.rate=0.03, schedule.target_blocks=5");
    // Without axes, the experiment itself.
    EXPECT_EQ(SweepConditions(Experiment{}, {}, {}).size(), 1u);
}

// Keys swept together move as one axis, value for value, and cross the other
// axes as a grid; each key keeps its own column.
TEST(Sweep, KeysSweptTogetherMoveAsOneAxis) {
    std::vector<SweepAxis> axes = ParseSweepAxes("learning.rate=0.03,0.06");
    // Semicolons part the conditions and bars the keys' values within one, so the second condition
    // sets schedule.blocks to 57 and schedule.target_blocks to 26-30, 56-57. The returned vector
    // lives until the loop ends, so its axes can be moved out.
    for (SweepAxis& axis :
         ParseSweepAxes("schedule.blocks, schedule.target_blocks=30|26-30;57|26-30, 56-57;57|5"))
        axes.push_back(std::move(axis));
    ASSERT_EQ(axes.size(), 3u);
    // The flag marks an axis that moves with the one before it. The first key of a group leaves it
    // false, or the group would be tied to learning.rate.
    EXPECT_FALSE(axes[1].withPrevious);
    EXPECT_TRUE(axes[2].withPrevious);
    const auto conditions = SweepConditions(Experiment{}, axes, {});
    // Two rates times three joint conditions give 6; three independent axes would have given 2 x 3
    // x 3 = 18.
    ASSERT_EQ(conditions.size(), 6u);
    const std::vector<std::vector<std::string>> expected{
        {"0.03", "30", "26-30"}, {"0.03", "57", "26-30, 56-57"}, {"0.03", "57", "5"},
        {"0.06", "30", "26-30"}, {"0.06", "57", "26-30, 56-57"}, {"0.06", "57", "5"}};
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        EXPECT_EQ(conditions[i].values, expected[i]);
        EXPECT_EQ(ParameterText(conditions[i].experiment, "schedule.blocks"), expected[i][1]);
    }
    EXPECT_EQ(SweptKeys(axes), (std::vector<std::string>{"learning.rate", "schedule.blocks",
                                                         "schedule.target_blocks"}));
    // Commas separate a condition's values where none holds one.
    EXPECT_EQ(ParseSweepAxes("learning.rate,settling.cycles=0.03,20;0.06,40")[1].values,
              (std::vector<std::string>{"20", "40"}));
}

TEST(Sweep, KeysSweptTogetherAreRefusedInOneLine) {
    // The options of one case are parsed in order into a single list of axes, and the fragment has
    // to occur somewhere in the message.
    struct Case {
        std::vector<std::string> sweeps;
        std::string says;
    };
    // Repeats are found after the values are normalised, so 0.03,20 and 0.030,20 count as the same
    // condition. The last case needs two options, because each is valid alone and the clash of
    // keys shows when they meet.
    const Case cases[] = {
        {{"learning.rate,settling.cycles=0.03,20;0.06"},
         "condition 2 ('0.06') has 1 value for 2 keys"},
        {{"learning.rate,settling.cycles=0.03,20,5"}, "has 3 values for 2 keys"},
        {{"learning.rate,learning.rate=0.03,0.04"}, "learning.rate is named twice"},
        {{"learning.rate,learning.rat=0.03,0.04"}, "unknown key learning.rat"},
        {{"learning.rate,=0.03,0.04"}, "key 2 is empty"},
        {{"learning.rate,settling.cycles="}, "no values"},
        {{"learning.rate,settling.cycles=0.03,;0.06,40"},
         "the value of settling.cycles in condition 1 is empty"},
        {{"learning.rate,settling.cycles=0.03,20;0.030,20"}, "condition 2 repeats condition 1"},
        {{"learning.rate,settling.cycles=0.03,20;0.06,0"}, "--sweep settling.cycles: "},
        {{"learning.rate,settling.cycles=0.03,20", "settling.cycles=5,6"}, "swept twice"},
    };
    for (const Case& c : cases) {
        // Parsing and expansion share one try block, so a case passes whichever of the two refuses
        // it.
        try {
            std::vector<SweepAxis> axes;
            for (const std::string& sweep : c.sweeps)
                for (SweepAxis& axis : ParseSweepAxes(sweep))
                    axes.push_back(std::move(axis));
            SweepConditions(Experiment{}, axes, {});
            // This records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.sweeps.front() << " was taken";
        } catch (const ExperimentError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
    // As a manifest may hold them: keys swept together with unequal values.
    std::vector<SweepAxis> unequal{{"learning.rate", {"0.03", "0.06"}},
                                   {"settling.cycles", {"20"}, true}};
    // The axes are built by hand, without the parser, so SweepConditions itself has to notice that
    // 2 values cannot pair with 1.
    EXPECT_THROW(SweepConditions(Experiment{}, unequal, {}), ExperimentError);
}

TEST(Sweep, SoManyConditionsAreRefused) {
    std::string values;
    // Each axis gets the values 1 to 101, so the two cross to 101 x 101 = 10,201 conditions.
    for (int i = 1; i <= 101; ++i) {
        if (i > 1)
            values += ',';
        values += std::to_string(i);
    }
    const std::vector<SweepAxis> axes{ParseSweepOption("settling.cycles=" + values),
                                      ParseSweepOption("preparation.max_attempts=" + values)};
    EXPECT_THROW(SweepConditions(Experiment{}, axes, {}), ExperimentError);
}

// As a manifest may hold it: the batch tool once crashed on a batch of no conditions.
TEST(Sweep, AnAxisWithoutValuesIsRefused) {
    // The empty axis is built directly. Multiplied out as a grid, one value times none would
    // silently give no conditions.
    const std::vector<SweepAxis> axes{ParseSweepOption("learning.rate=0.03"),
                                      SweepAxis{"network.units", {}}};
    EXPECT_THROW(SweepConditions(Experiment{}, axes, {}), ExperimentError);
}

TEST(Sweep, CsvFieldsAreQuotedOnlyWhereNeeded) {
    std::string out;
    // The four fields are a plain one, one with a comma, one with quotes, which are doubled inside
    // the quoted field, and an empty one, which stays empty and so leaves two bars side by side at
    // the end.
    for (const char* field : {"0.03", "26-30, 56-57", "say \"hi\"", ""}) {
        AppendCsvField(out, field);
        out += '|';
    }
    EXPECT_EQ(out, "0.03|\"26-30, 56-57\"|\"say \"\"hi\"\"\"||");
}

// Complete runs, a fault in block 0 (no attempts) and in block 3, and a failed
// preparation, behind a quoted sweep value.
TEST(RunsFileReader, ReadsBackTheRecordsThatWroteTheFile) {
    std::vector<RunRecord> records(4);
    for (std::size_t i = 0; i < records.size(); ++i) {
        RunRecord& r = records[i];
        r.run = i + 1;
        // Unsigned addition wraps, so the four seeds are 4294967294, 4294967295, 0 and 1: both
        // ends of the 32-bit range.
        r.seed = 4294967294u + static_cast<std::uint32_t>(i);
        r.attempts = 3;
        r.scoredBlocks = 5;
        // Negative, very small and non-terminating values show whether the text carries enough
        // digits, since the scores are later compared with plain equality.
        r.scores = {-0.1, 1.0 / 3.0, 2e-300, -7.125, 0.30000000000000004};
    }
    // A fault in block 0 leaves no accepted network, so the record has neither attempts nor
    // scores.
    records[1].attempts = 0;
    records[1].scoredBlocks = 0;
    records[1].scores.clear();
    records[1].fault = FaultKind::Overflow;
    // With the fault in block 3, blocks 0, 1 and 2 have scores, so the count and the length of the
    // list are both 3.
    records[2].scoredBlocks = 3;
    records[2].scores.resize(3);
    records[2].fault = FaultKind::InvalidOperation;
    // A failed preparation keeps its number of attempts, unlike a fault in block 0, though neither
    // has a score.
    records[3].attempts = 10;
    records[3].scoredBlocks = 0;
    records[3].scores.clear();
    records[3].preparationFailed = true;

    TempFolder folder;
    const std::string file = (folder.path() / "runs.csv").string();
    const std::string header = RunRowsHeader({"schedule.target_blocks"});
    {
        std::string text = header;
        // The swept values are passed as finished CSV text, with quotes and trailing comma, while
        // the reader returns them unquoted.
        for (const RunRecord& record : records)
            AppendRunRows(text, record, "\"3-4, 9\",");
        // The temporary stream closes at the end of this statement, so the rows are on disk before
        // the reader opens the file. Binary mode keeps the line ends as written.
        std::ofstream(file, std::ios::binary) << text;
    }
    RunsFileReader reader(file, header);
    for (const RunRecord& expected : records) {
        const auto run = reader.next();
        ASSERT_TRUE(run);
        EXPECT_EQ(run->values, std::vector<std::string>{"3-4, 9"});
        EXPECT_EQ(run->record.run, expected.run);
        EXPECT_EQ(run->record.seed, expected.seed);
        EXPECT_EQ(run->record.attempts, expected.attempts);
        EXPECT_EQ(run->record.scoredBlocks, expected.scoredBlocks);
        EXPECT_EQ(run->record.scores, expected.scores);
        EXPECT_EQ(run->record.fault, expected.fault);
        EXPECT_EQ(run->record.preparationFailed, expected.preparationFailed);
    }
    // The end of the file is an empty result, not an error. A header that lacks the swept column,
    // in contrast, is refused when the reader is constructed.
    EXPECT_FALSE(reader.next());
    EXPECT_THROW(RunsFileReader(file, RunRowsHeader({})), RunsFileError);
}

TEST(RunsFileReader, RefusesRowsThisProgramNeverWrites) {
    TempFolder folder;
    const std::string file = (folder.path() / "runs.csv").string();
    // Among the rows are an empty score marked ok, an unknown status, a hexadecimal number, a row
    // one field short and a negative count.
    for (const char* rows : {"1,5,2,1,0.5,ok\n", "1,5,2,0,,ok\n", "1,5,2,0,0.5,melted\n",
                             "1,5,2,0,0x1p3,ok\n", "1,5,2,0,0.5\n", "1,5,-1,0,0.5,ok\n",
                             "1,5,0,0,0.5,ok\n"}) {
        std::ofstream(file, std::ios::binary) << RunRowsHeader({}) << rows;
        // The header is valid and the reader is built outside the expectation, so the refusal has
        // to come from reading the row.
        RunsFileReader reader(file, RunRowsHeader({}));
        EXPECT_THROW(reader.next(), RunsFileError) << rows;
    }
}

// A file saved with Windows line ends: the tool prints the refusal as one line.
TEST(RunsFileReader, RefusalOfAStatusWithAControlCharacterIsOneLine) {
    TempFolder folder;
    const std::string file = (folder.path() / "runs.csv").string();
    std::ofstream(file, std::ios::binary) << RunRowsHeader({}) << "1,5,2,0,0.5,ok\r\n";
    RunsFileReader reader(file, RunRowsHeader({}));
    try {
        reader.next();
        ADD_FAILURE() << "accepted";
    } catch (const RunsFileError& error) {
        EXPECT_THAT(error.what(), ::testing::EndsWith("line 2: unknown status \"ok\\r\""));
    }
}

}  // namespace
}  // namespace kelvane
