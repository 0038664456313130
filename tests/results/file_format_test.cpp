// The tables that define the runs file and the summary: whatever a column
// writes, it reads back, and every row has as many fields as the header names,
// so that a column added to a table cannot disagree with itself or with the
// header.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "results/csv.h"
#include "results/runs_file_format.h"
#include "results/summary_file_format.h"

namespace kelvane {
namespace {

std::vector<std::string> Fields(std::string line) {
    EXPECT_EQ(line.back(), '\n');
    line.pop_back();
    const auto fields = SplitCsv(line);
    EXPECT_TRUE(fields) << line;
    return fields.value_or(std::vector<std::string>{});
}

bool SameRow(const RunsFileRow& a, const RunsFileRow& b) {
    const auto bits = [](const std::optional<double>& score) {
        return score ? std::optional<std::uint64_t>(std::bit_cast<std::uint64_t>(*score))
                     : std::nullopt;
    };
    return a.run == b.run && a.seed == b.seed && a.attempts == b.attempts &&
           a.block == b.block && bits(a.score) == bits(b.score) && a.status == b.status;
}

// Rows at the edges of every column: the largest numbers, no attempts, no
// score, a score that only 17 digits carry, a status that must be quoted.
const RunsFileRow kRows[] = {
    {1, 0, 1, 0, 0.25, "ok", {}},
    {18446744073709551615u, 4294967295u, 2147483647, 2147483647, -0.0, "ok", {}},
    {7, 12, 0, 0, std::nullopt, "invalid operation", {}},
    {7, 12, 3, 57, std::nullopt, "preparation failed", {}},
    {2, 3, 4, 5, 0.30000000000000004, "ok", {}},
    {2, 3, 4, 5, std::numeric_limits<double>::denorm_min(), "say \"x, y\"", {}},
};

TEST(RunsFileFormat, EveryColumnReadsBackWhatItWrote) {
    const auto columns = RunsFileColumns();
    for (const RunsFileRow& row : kRows) {
        std::string line;
        AppendRunsFileRow(line, "\"0.03, 5\",", row);
        const std::vector<std::string> fields = Fields(line);
        ASSERT_EQ(fields.size(), columns.size() + 1) << line;
        EXPECT_EQ(fields[0], "0.03, 5");
        RunsFileRow read;
        for (std::size_t i = 0; i < columns.size(); ++i)
            EXPECT_TRUE(columns[i].read(fields[i + 1], read)) << columns[i].name << ": " << line;
        EXPECT_TRUE(SameRow(read, row)) << line;
    }
}

TEST(RunsFileFormat, HeaderNamesTheSweptKeysThenEveryColumn) {
    const std::vector<std::string> header =
        Fields(RunRowsHeader({"learning.rate", "network.units"}));
    ASSERT_EQ(header.size(), RunsFileColumns().size() + 2);
    EXPECT_EQ(header[0], "learning.rate");
    EXPECT_EQ(header[1], "network.units");
    for (std::size_t i = 0; i < RunsFileColumns().size(); ++i)
        EXPECT_EQ(header[i + 2], RunsFileColumns()[i].name);
    EXPECT_EQ(RunRowsHeader({}), RunsFileColumnList() + "\n");
}

// What the reader refuses, column by column: text this program never writes.
TEST(RunsFileFormat, ColumnsRefuseFieldsThisProgramNeverWrites) {
    const struct {
        std::string_view column;
        const char* field;
    } cases[] = {{"run", ""},        {"run", "-1"},     {"run", " 1"},   {"seed", "4294967296"},
                 {"seed", "0x10"},   {"attempts", "2a"}, {"block", ""},   {"block", "1.5"},
                 {"score", "0x1p3"}, {"score", "1e"},    {"score", "--1"}};
    for (const auto& c : cases) {
        const auto columns = RunsFileColumns();
        const auto column = std::find_if(columns.begin(), columns.end(),
                                         [&](const auto& k) { return k.name == c.column; });
        ASSERT_NE(column, columns.end()) << c.column;
        RunsFileRow row;
        EXPECT_FALSE(column->read(c.field, row)) << c.column << " '" << c.field << "'";
    }
}

// Rows with every number of runs behind them: the fields that need more runs
// stay empty, and no row has more or fewer fields than the header.
TEST(SummaryFileFormat, EveryRowHasAFieldForEachColumnOfTheHeader) {
    BlockStatistics none;
    none.block = 3;
    BlockStatistics one = none;
    one.n = 1;
    one.mean = 0.5;
    BlockStatistics many = one;
    many.target = true;
    many.n = 4;
    many.sd = 0.25;
    many.sem = 0.125;
    many.ciLow = 0.1;
    many.ciHigh = 0.9;

    const std::string text = SummaryCsv({none, one, many});
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start) + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::string> header = Fields(lines[0]);
    ASSERT_EQ(header.size(), SummaryFileColumns().size());
    for (std::size_t i = 0; i < header.size(); ++i)
        EXPECT_EQ(header[i], SummaryFileColumns()[i].name);
    EXPECT_EQ(lines[1], "3,0,0,,,,,\n");
    EXPECT_EQ(lines[2], "3,0,1,0.5,,,,\n");
    EXPECT_EQ(lines[3], "3,1,4,0.5,0.25,0.125,0.10000000000000001,0.90000000000000002\n");

    std::string swept = SummaryHeader({"learning.rate"});
    AppendSummaryRows(swept, {many}, "0.03,");
    EXPECT_EQ(swept, "learning.rate," + SummaryFileColumnList() + "\n0.03," +
                         lines[3].substr(0));
}

}  // namespace
}  // namespace kelvane
