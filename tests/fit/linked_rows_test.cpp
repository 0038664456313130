#include "fit/linked_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kelvane {
namespace {

// A block of several runs, and one of a single run, which has no spread.
std::vector<BlockStatistics> Rows() {
    BlockStatistics several;
    several.block = 3;
    several.pattern = "A";
    several.target = true;
    several.n = 10;
    several.mean = 0.5;
    several.sd = 0.25;
    several.sem = 0.125;
    several.ciLow = 0.25;
    several.ciHigh = 0.75;
    BlockStatistics single;
    single.block = 4;
    single.n = 1;
    single.mean = 1.0;
    return {several, single};
}

// The link a·score + b moves the mean and the interval, scales the spreads by
// |a|, keeps the interval's low end below its high end, and leaves the rest
// of the row (and what a single run lacks) as it was.
TEST(LinkedRows, TakeEveryStatisticThroughTheLink) {
    const struct {
        double a;
        double b;
        double mean;
        double sd;
        double low;
        double high;
        double single;
    } cases[] = {
        {4.0, 10.0, 12.0, 1.0, 11.0, 13.0, 14.0},
        {-4.0, 10.0, 8.0, 1.0, 7.0, 9.0, 6.0},
        {1.0, 0.0, 0.5, 0.25, 0.25, 0.75, 1.0},
    };
    for (const auto& c : cases) {
        const std::vector<BlockStatistics> linked = LinkedRows(Rows(), c.a, c.b);
        ASSERT_EQ(linked.size(), 2u);
        const BlockStatistics& row = linked[0];
        EXPECT_EQ(row.block, 3) << c.a;
        EXPECT_EQ(row.pattern, "A") << c.a;
        EXPECT_TRUE(row.target) << c.a;
        EXPECT_EQ(row.n, 10u) << c.a;
        EXPECT_EQ(row.mean, c.mean) << c.a;
        EXPECT_EQ(row.sd, c.sd) << c.a;
        EXPECT_EQ(row.sem, c.sd / 2.0) << c.a;
        EXPECT_EQ(row.ciLow, c.low) << c.a;
        EXPECT_EQ(row.ciHigh, c.high) << c.a;
        EXPECT_EQ(linked[1].mean, c.single) << c.a;
        EXPECT_EQ(linked[1].sd, std::nullopt) << c.a;
        EXPECT_EQ(linked[1].ciLow, std::nullopt) << c.a;
        EXPECT_EQ(linked[1].ciHigh, std::nullopt) << c.a;
    }
}

}  // namespace
}  // namespace kelvane
