// The one reader of numbers: a text is a number only when the whole of it is
// one, in the type's range; each table holds the slips some reader has to
// refuse (blanks, signs, prefixes, trailing text, overflow, inf and nan).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "experiment/number_reading.h"

namespace kelvane {
namespace {

template <typename Number>
struct Case {
    std::string_view text;
    std::optional<Number> read;  // nothing: refused
};

template <typename Number>
void ExpectReads(const std::vector<Case<Number>>& cases) {
    for (const Case<Number>& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
        EXPECT_EQ(ReadNumber<Number>(c.text), c.read);
    }
}

// What no integer reader takes, whatever its type.
template <typename Number>
void ExpectRefusedByEveryInteger() {
    for (const std::string_view text : {"", " ", "+1", " 1", "1 ", "1\t", "1x", "x1", "1.5", "1.",
                                        "1e3", "0x10", "0b1", "1,000", "١", "inf", "nan", "--1"}) {
        SCOPED_TRACE(testing::Message() << "'" << text << "'");
        EXPECT_EQ(ReadNumber<Number>(text), std::nullopt);
    }
}

// Block numbers, --save-blocks, observed data's blocks.
TEST(ReadNumber, Int) {
    ExpectRefusedByEveryInteger<int>();
    ExpectReads<int>({{"0", 0},
                      {"007", 7},
                      {"-3", -3},
                      {"-0", 0},
                      {"2147483647", 2147483647},
                      {"2147483648", std::nullopt},
                      {"-2147483648", std::numeric_limits<int>::min()},
                      {"-2147483649", std::nullopt},
                      {"99999999999999999999", std::nullopt}});
}

// Positional keys and integer keys of --set.
TEST(ReadNumber, Int64) {
    ExpectRefusedByEveryInteger<std::int64_t>();
    ExpectReads<std::int64_t>({{"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                               {"9223372036854775808", std::nullopt},
                               {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
                               {"-1", -1}});
}

// Seeds, in the window's seed box and the runs file: no sign at all.
TEST(ReadNumber, Uint32) {
    ExpectRefusedByEveryInteger<std::uint32_t>();
    ExpectReads<std::uint32_t>({{"0", 0U},
                                {"4294967295", 4294967295U},
                                {"4294967296", std::nullopt},
                                {"-1", std::nullopt},
                                {"-0", std::nullopt}});
}

// The tools' counts, shards, versions, runs.
TEST(ReadNumber, Uint64) {
    ExpectRefusedByEveryInteger<std::uint64_t>();
    ExpectReads<std::uint64_t>({{"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
                                {"18446744073709551616", std::nullopt},
                                {"-1", std::nullopt},
                                {"1000000", 1000000U}});
}

// Scores, pattern values and real keys: the decimal forms, and inf and nan
// for the callers to judge.
TEST(ReadNumber, Double) {
    ExpectReads<double>({{"0.045", 0.045},
                         {"-0.5", -0.5},
                         {".5", 0.5},
                         {"5.", 5.0},
                         {"1e3", 1000.0},
                         {"1E-3", 0.001},
                         {"0.10000000000000001", 0.1},
                         {"-inf", -std::numeric_limits<double>::infinity()},
                         {"inf", std::numeric_limits<double>::infinity()},
                         {"", std::nullopt},
                         {"+1", std::nullopt},
                         {" 1", std::nullopt},
                         {"1 ", std::nullopt},
                         {"1,5", std::nullopt},
                         {"0x1p3", std::nullopt},
                         {"1e", std::nullopt},
                         {"1e400", std::nullopt},
                         {"-1e400", std::nullopt},
                         {"1.5.2", std::nullopt},
                         {"e3", std::nullopt}});
    // nan is not equal to itself, so it is looked at alone.
    const std::optional<double> nan = ReadNumber<double>("nan");
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
    // The bits are those of the nearest double, as every file was written.
    EXPECT_EQ(ReadNumber<double>("0.30000000000000004"), 0.1 + 0.2);
}

// Observed means and sems, --free ranges.
TEST(ReadNumber, FiniteDouble) {
    EXPECT_EQ(ReadFiniteNumber("-2.5"), -2.5);
    EXPECT_EQ(ReadFiniteNumber("1.7976931348623157e308"), std::numeric_limits<double>::max());
    for (const std::string_view text :
         {"inf", "-inf", "nan", "-nan", "infinity", "1e400", "", "1x"})
        EXPECT_EQ(ReadFiniteNumber(text), std::nullopt) << "'" << text << "'";
}

// Lists and --set values let a person put spaces and tabs around a number,
// nothing else.
TEST(ReadNumber, WithoutBlanks) {
    EXPECT_EQ(WithoutBlanks(" \t26 \t"), "26");
    EXPECT_EQ(WithoutBlanks("2 6"), "2 6");
    EXPECT_EQ(WithoutBlanks(" \t "), "");
    EXPECT_EQ(WithoutBlanks(""), "");
    EXPECT_EQ(WithoutBlanks("\n5"), "\n5");
    EXPECT_EQ(ReadNumber<int>(WithoutBlanks("  57\t")), 57);
    EXPECT_EQ(ReadNumber<int>(WithoutBlanks(" \n57")), std::nullopt);
}

}  // namespace
}  // namespace kelvane
