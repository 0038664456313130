/*
 * Checks that a chart's format follows from the last extension of its path, whatever its case, and
 * that a missing or unknown extension gives no format.
 */
#include "results/chart_format.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvane {
namespace {

TEST(ChartFormatOf, ChoosesByExtensionInAnyCase) {
    EXPECT_EQ(ChartFormatOf("a/b.png"), ChartFormat::Png);
    EXPECT_EQ(ChartFormatOf("B.PNG"), ChartFormat::Png);
    EXPECT_EQ(ChartFormatOf("chart.Svg"), ChartFormat::Svg);
    EXPECT_EQ(ChartFormatOf("chart.png.txt"), std::nullopt);
    EXPECT_EQ(ChartFormatOf("png"), std::nullopt);
    EXPECT_EQ(ChartFormatOf("chart.jpg"), std::nullopt);
}

}  // namespace
}  // namespace kelvane
