// The per-run rows, and the numbers in them reading back to the same doubles.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "results/number_text.h"
#include "results/run_rows.h"
#include "tests/support/same_bits.h"

namespace kelvane {
namespace {

constexpr int kScoredBlocks = 58;

// The scores always cover all 58 blocks, even when scoredBlocks is smaller, so the row counts
// below show that scoredBlocks, not the length of scores, decides where the rows end.
RunRecord Record(int scoredBlocks, std::optional<FaultKind> fault = std::nullopt) {
    RunRecord record;
    record.run = 12;
    // Above the largest signed 32-bit value, 2147483647, so a seed passed through a signed int
    // would not come out as these digits.
    record.seed = 4000000000u;
    record.attempts = scoredBlocks > 0 ? 3 : 0;
    record.scoredBlocks = scoredBlocks;
    // Eighths are exact in binary, so the expected text stays short: block 57 scores 57 / 8 =
    // 7.125.
    for (int block = 0; block < kScoredBlocks; ++block)
        record.scores.push_back(block / 8.0);
    record.fault = fault;
    return record;
}

TEST(RunRows, CompletedRunHasOneOkRowPerBlock) {
    std::string rows;
    AppendRunRows(rows, Record(kScoredBlocks));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 58);
    EXPECT_EQ(rows.substr(0, rows.find('\n')), "12,4000000000,3,0,0,ok");
    // The newline in front ties the match to the start of a row, so it cannot begin inside a
    // longer run number.
    EXPECT_NE(rows.find("\n12,4000000000,3,57,7.125,ok\n"), std::string::npos);
}

struct FaultCase {
    int scoredBlocks;
    FaultKind kind;
    // Without the newline that ends the row; the test adds it.
    const char* lastRow;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << FaultName(c.kind) << " in block " << c.scoredBlocks;
}

class RunRowsFault : public ::testing::TestWithParam<FaultCase> {};

// The block where the run stopped has an empty score and the fault's name;
// nothing follows it.
TEST_P(RunRowsFault, EndsWithTheFaultRow) {
    std::string rows;
    AppendRunRows(rows, Record(GetParam().scoredBlocks, GetParam().kind));
    // One ok row for each scored block, plus the fault row.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), GetParam().scoredBlocks + 1);
    // The search starts before the newline that ends the text, so it finds the one before the last
    // row. With scoredBlocks 0 there is a single row and no such newline, hence the start at 0.
    const std::size_t start = rows.rfind('\n', rows.size() - 2);
    EXPECT_EQ(rows.substr(start == std::string::npos ? 0 : start + 1),
              std::string(GetParam().lastRow) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RunRowsFault,
    ::testing::Values(
        // Stopped while preparing: no network was accepted, so no attempts either.
        FaultCase{0, FaultKind::InvalidOperation, "12,4000000000,,0,,invalid operation"},
        FaultCase{1, FaultKind::Overflow, "12,4000000000,3,1,,overflow"},
        FaultCase{57, FaultKind::DivisionByZero, "12,4000000000,3,57,,division by zero"}));

TEST(AppendDouble, SeventeenDigitsReadBackToTheSameDouble) {
    const double values[] = {0.1,
                             1.0 / 3.0,
                             -0.00065103937684368881,
                             1e-5,
                             123456789.123456789,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             std::nextafter(1.0, 2.0)};
    for (const double value : values) {
        std::string text;
        AppendDouble(text, value);
        double back = 0.0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        // The number must use up the whole text, with nothing left over after it.
        EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
        EXPECT_TRUE(testing::SameBits(back, value)) << text;
    }
}

// As with printf's %.17g, trailing zeros are dropped, so 2.0 becomes "2", and the exponent has at
// least two digits.
TEST(AppendDouble, WritesLikeSeventeenDigitG) {
    std::string text;
    AppendDouble(text, 0.1);
    EXPECT_EQ(text, "0.10000000000000001");
    text.clear();
    AppendDouble(text, 1e-5);
    EXPECT_EQ(text, "1.0000000000000001e-05");
    text.clear();
    AppendDouble(text, 2.0);
    EXPECT_EQ(text, "2");
}

}  // namespace
}  // namespace kelvane
