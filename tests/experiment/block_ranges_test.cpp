// The target blocks as text: reading and writing "26-30, 56-57".

#include <gtest/gtest.h>

#include "experiment/block_ranges.h"
#include "experiment/experiment_error.h"

namespace kelvane {
namespace {

// The second argument, 57, is the highest block allowed. Ranges come back in the order written,
// neither sorted nor merged, so "10-20, 15" stays two ranges.
TEST(BlockRanges, ReadsNumbersAndRangesWithSpaces) {
    const std::pair<const char*, std::vector<BlockRange>> cases[] = {
        {"26-30, 56-57", {{26, 30}, {56, 57}}},
        {"5", {{5, 5}}},
        {"", {}},
        {"  \t", {}},
        {"1-3,7", {{1, 3}, {7, 7}}},
        {" 1 - 3 ,\t7 ", {{1, 3}, {7, 7}}},
        {"57-57", {{57, 57}}},
        {"10-20, 15", {{10, 20}, {15, 15}}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseBlockRanges(text, 57), expected) << text;
}

TEST(BlockRanges, RefusesWhatIsNotABlockList) {
    for (const char* text : {"30-26", "a", "1-", "-1", "0", "58", "1-58", "1,,2", ",", "1 2", "1.5",
                             "+3", "99999999999"}) {
        EXPECT_THROW(ParseBlockRanges(text, 57), ExperimentError) << text;
    }
    // The limit of 57 is what refuses "58" above; the unbounded reader has no such limit and takes
    // it.
    EXPECT_NO_THROW(ParseBlockRangesUnbounded("58-99999"));
}

TEST(BlockRanges, WritesTheFormItReads) {
    const std::vector<BlockRange> ranges{{26, 30}, {56, 57}, {3, 3}};
    // A range of one block is written as a single number, {3, 3} as "3", and the order given is
    // kept, so it stays last.
    EXPECT_EQ(FormatBlockRanges(ranges), "26-30, 56-57, 3");
    EXPECT_EQ(ParseBlockRanges(FormatBlockRanges(ranges), 57), ranges);
    EXPECT_EQ(FormatBlockRanges({}), "");
}

}  // namespace
}  // namespace kelvane
