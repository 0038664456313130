#include "ui/panels/accessibility_chart.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/panels/pixel_probe.h"
#include "ui/panels/panel_sizes.h"
#include "tests/support/default_parameters.h"

namespace kelvane {
namespace {

using testing::Box;
using testing::kBlackPixel;
using testing::kBluePixel;
using testing::kRedPixel;
using testing::kWhitePixel;
using testing::Pixel;
using testing::PixelSet;
using testing::PixelsOf;

class ChartTest : public ::testing::Test {
protected:
    ChartTest() { AccessibilityFrame(chart); }

    // Feeds one score per block from block 1, as the run does: the history
    // shifts, then the block is drawn.
    void Run(const std::vector<double>& scores) {
        int block = 0;
        for (const double score : scores) {
            history.shift(score);
            DrawProcess(chart, kDefaultRun.schedule, ++block, history);
        }
    }

    // The rows of column x in the given colour.
    std::vector<int> RowsOf(int x, QRgb color) const {
        std::vector<int> rows;
        for (int y = 0; y < kChartHeight; ++y)
            if (Pixel(chart.image(), x, y) == color)
                rows.push_back(y);
        return rows;
    }

    PanelCanvas chart{kChartWidth, kChartHeight};
    ChartHistory history;
};

TEST_F(ChartTest, AxesLieOnTheirColumnAndRow) {
    const QImage& image = chart.image();
    // Row 30, the axis's top, may lie within the label's cell above it.
    EXPECT_TRUE(testing::PixelsNotOf(image, kBlackPixel, QRect(10, 31, 1, 220)).empty());
    EXPECT_TRUE(testing::PixelsNotOf(image, kBlackPixel, QRect(10, 250, 430, 1)).empty());
    EXPECT_EQ(Pixel(image, 440, 250), kWhitePixel);
    EXPECT_EQ(Pixel(image, 10, 251), kWhitePixel);
    EXPECT_TRUE(PixelsOf(image, kBlackPixel, QRect(11, 31, 429, 219)).empty());
    EXPECT_TRUE(PixelsOf(image, kBlackPixel, QRect(11, 251, 439, 4)).empty());
}

TEST_F(ChartTest, LabelsInBlackAboveTheAxisAndUnderItsMiddle) {
    const QImage& image = chart.image();
    EXPECT_FALSE(PixelsOf(image, kBlackPixel, QRect(10, 16, 80, 14)).empty());
    EXPECT_TRUE(PixelsOf(image, kBlackPixel, QRect(1, 16, 9, 14)).empty());
    EXPECT_FALSE(PixelsOf(image, kBlackPixel, QRect(195, 255, 30, 15)).empty());
    EXPECT_TRUE(PixelsOf(image, kBlackPixel, QRect(180, 255, 15, 15)).empty());
}

TEST(ChartY, RoundsHalvesToEven) {
    struct Case {
        double score;
        int y;
    };
    const Case cases[] = {
        {0.75, 88},  {-0.75, 192}, {0.25, 122}, {-0.25, 158},       {0.0, 140},        {1.0, 70},
        {-1.0, 210}, {0.5, 105},   {1.5, 35},   {-0.5 / 70.0, 140}, {1.5 / 70.0, 138},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartY(c.score), c.y) << c.score;
}

TEST(ChartY, FarScoresStayFarInsteadOfWrapping) {
    const int limit = PanelCanvas::kCoordinateLimit;
    EXPECT_EQ(ChartY(1e12), -limit);
    EXPECT_EQ(ChartY(-1e12), limit);
    EXPECT_EQ(ChartY(std::numeric_limits<double>::infinity()), -limit);
    EXPECT_EQ(ChartY(-std::numeric_limits<double>::max()), limit);
}

// The segment's band is 4 rows from two above its row, so the rounding of a
// half shows in the picture.
TEST_F(ChartTest, SegmentRowsFollowTheRoundedScore) {
    struct Case {
        double score;
        int y;
    };
    for (const Case c : {Case{0.75, 88}, Case{-0.75, 192}, Case{0.25, 122}, Case{-0.25, 158}}) {
        SCOPED_TRACE(c.score);
        chart = PanelCanvas(kChartWidth, kChartHeight);
        AccessibilityFrame(chart);
        DrawProcess(chart, kDefaultRun.schedule, 40, ChartHistory{c.score, c.score});
        EXPECT_EQ(RowsOf(ChartX(40, 57) - 3, kRedPixel),
                  (std::vector<int>{c.y - 2, c.y - 1, c.y, c.y + 1}));
    }
}

TEST_F(ChartTest, BlocksUpToTwentyFiveDrawNothing) {
    const QImage empty = chart.image();
    Run(std::vector<double>(25, 1.0));
    EXPECT_EQ(chart.image(), empty);
}

TEST_F(ChartTest, FirstSegmentRunsFromBlockTwentyFiveToTwentySix) {
    std::vector<double> scores(24, 0.0);
    scores.push_back(1.0);   // block 25: y 70
    scores.push_back(-1.0);  // block 26: y 210
    Run(scores);
    const PixelSet red = PixelsOf(chart.image(), kRedPixel);
    EXPECT_TRUE(red.count({185, 70}));
    EXPECT_TRUE(red.count({192, 210}));
    int left = kChartWidth;
    int right = 0;
    int top = kChartHeight;
    int bottom = 0;
    for (const auto& [x, y] : red) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // The pen's round ends reach two pixels before and one after each end.
    EXPECT_EQ(left, 183);
    EXPECT_EQ(right, 193);
    EXPECT_EQ(top, 68);
    EXPECT_EQ(bottom, 211);
}

TEST_F(ChartTest, BarsMergeUnderTheTargetBlocksOnly) {
    Run(std::vector<double>(57, 1.0));
    PixelSet bars = Box(188, 230, 224, 247);
    for (const auto& p : Box(398, 230, 413, 247))
        bars.insert(p);
    EXPECT_EQ(PixelsOf(chart.image(), kBluePixel), bars);
    // The line runs at row 70 from block 25 to block 57.
    EXPECT_EQ(RowsOf(185, kRedPixel), (std::vector<int>{68, 69, 70, 71}));
    EXPECT_EQ(RowsOf(409, kRedPixel), (std::vector<int>{68, 69, 70, 71}));
    EXPECT_TRUE(RowsOf(181, kRedPixel).empty());
    EXPECT_TRUE(RowsOf(412, kRedPixel).empty());
}

TEST_F(ChartTest, SingleBarsOfBlocksThirtyAndFiftySix) {
    DrawProcess(chart, kDefaultRun.schedule, 30, ChartHistory{});
    EXPECT_EQ(PixelsOf(chart.image(), kBluePixel), Box(216, 230, 224, 247));
    AccessibilityFrame(chart);
    DrawProcess(chart, kDefaultRun.schedule, 56, ChartHistory{});
    EXPECT_EQ(PixelsOf(chart.image(), kBluePixel), Box(398, 230, 406, 247));
}

TEST_F(ChartTest, EachBarCoversItsSegmentAndTheNextSegmentCoversTheBar) {
    // Score -1.4 puts the line at row 238, through the bars.
    std::vector<double> scores(27, -1.4);
    Run(scores);
    const QImage& image = chart.image();
    EXPECT_EQ(Pixel(image, 189, 238), kBluePixel);  // block 26's bar over its segment
    EXPECT_EQ(Pixel(image, 193, 238), kRedPixel);   // block 27's segment over that bar
    EXPECT_EQ(Pixel(image, 201, 238), kBluePixel);  // block 27's bar over its segment
    EXPECT_EQ(Pixel(image, 186, 238), kRedPixel);   // block 26's segment before its bar
}

TEST_F(ChartTest, ScoresFarOutsideAreClippedNotWrapped) {
    for (const double far : {3.0, 1e12, std::numeric_limits<double>::max()}) {
        SCOPED_TRACE(far);
        chart = PanelCanvas(kChartWidth, kChartHeight);
        AccessibilityFrame(chart);
        DrawProcess(chart, kDefaultRun.schedule, 40, ChartHistory{0.0, far});
        const PixelSet red = PixelsOf(chart.image(), kRedPixel);
        const int x0 = ChartX(39, 57);
        EXPECT_TRUE(red.count({x0, 140}));
        bool reachesTop = false;
        for (const auto& [x, y] : red) {
            EXPECT_LE(y, 141) << "below the segment's start";
            EXPECT_TRUE(x >= x0 - 2 && x <= ChartX(40, 57) + 1) << x;
            reachesTop = reachesTop || y == 0;
        }
        EXPECT_TRUE(reachesTop);
    }
}

TEST_F(ChartTest, ASegmentWithoutANumberIsLeftOutButTheBarIsNot) {
    DrawProcess(chart, kDefaultRun.schedule, 27, ChartHistory{0.0, std::numeric_limits<double>::quiet_NaN()});
    EXPECT_TRUE(PixelsOf(chart.image(), kRedPixel).empty());
    EXPECT_EQ(PixelsOf(chart.image(), kBluePixel), Box(195, 230, 203, 247));
    EXPECT_EQ(chart.penWidth(), 1);
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// Schedules of other lengths spread their blocks over the same 399 columns:
// x = 10 + round(399 b / blocks), halves to even; 57 blocks give 7b + 10.
TEST(ChartColumns, SpreadAnyScheduleOverTheAxis) {
    struct Row {
        int block;
        int blocks;
        int x;
    };
    const Row rows[] = {
        {0, 57, 10},    {1, 57, 17},     {57, 57, 409},  {26, 57, 192},   {1, 10, 50},
        {5, 10, 210},   {10, 10, 409},   {1, 2, 210},    {1, 798, 10},    // 0.5 rounds to 0
        {3, 798, 12},   // 1.5 rounds to 2
        {1, 1, 409},    {100000, 100000, 409}, {1, 100000, 10},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ChartX(r.block, r.blocks), r.x) << r.block << " of " << r.blocks;
}

TEST(ChartColumns, BarsScaleWithTheBlocksAndNeverVanish) {
    struct Row {
        int blocks;
        int block;
        PixelSet bar;
    };
    // 10 blocks: 8/7 of a block is 45.6 columns around x = 130 for block 3.
    // 100000 blocks: far below a column, yet one column stays.
    const Row rows[] = {{57, 30, Box(216, 230, 224, 247)},
                        {10, 3, Box(107, 230, 152, 247)},
                        {100000, 50000, Box(209, 230, 210, 247)}};
    for (const Row& r : rows) {
        PanelCanvas chart(kChartWidth, kChartHeight);
        AccessibilityFrame(chart);
        ScheduleParameters schedule;
        schedule.blocks = r.blocks;
        schedule.targetBlocks = {{r.block, r.block}};
        schedule.chartFrom = 1;
        DrawProcess(chart, schedule, r.block, ChartHistory{});
        EXPECT_EQ(PixelsOf(chart.image(), kBluePixel), r.bar) << r.blocks;
    }
}

TEST(ChartColumns, TheFirstChartedBlockComesFromTheSchedule) {
    PanelCanvas chart(kChartWidth, kChartHeight);
    AccessibilityFrame(chart);
    ScheduleParameters schedule;
    schedule.blocks = 10;
    schedule.targetBlocks = {};
    schedule.chartFrom = 4;
    ChartHistory history;
    for (int block = 1; block <= 3; ++block) {
        history.shift(0.5);
        DrawProcess(chart, schedule, block, history);
    }
    EXPECT_TRUE(PixelsOf(chart.image(), kRedPixel).empty());
    history.shift(0.5);
    DrawProcess(chart, schedule, 4, history);
    // From block 3 (x = 130) to block 4 (x = 170) at row 105.
    EXPECT_EQ(Pixel(chart.image(), 150, 105), kRedPixel);
    EXPECT_NE(Pixel(chart.image(), 120, 105), kRedPixel);
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

std::vector<double> Alternating(double even, double odd) {
    std::vector<double> scores;
    for (int b = 0; b < 400; ++b)
        scores.push_back(b % 2 == 0 ? even : odd);
    return scores;
}

// A long run whose scores swing far out, from the first block on: the line
// starts right at the vertical axis, under the "accessibility" label.
TEST(ChartLine, StaysRightOfTheAxisAboveTheTrialAxisAndOffTheLabel) {
    PanelCanvas empty(kChartWidth, kChartHeight);
    AccessibilityFrame(empty);
    // The label's rightmost inked column.
    int labelRight = 0;
    for (const auto& [x, y] : testing::PixelsNotOf(empty.image(), kWhitePixel, QRect(11, 16, 200, 14)))
        labelRight = std::max(labelRight, x);
    ASSERT_GT(labelRight, 40);

    struct Case {
        const char* name;
        std::vector<double> scores;
    };
    const Case cases[] = {
        {"far below", std::vector<double>(400, -3.0)},
        {"far above", std::vector<double>(400, 3.0)},
        {"swinging", Alternating(2.5, -2.5)},
        {"huge", Alternating(0.0, -1e12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelCanvas chart(kChartWidth, kChartHeight);
        AccessibilityFrame(chart);
        ScheduleParameters schedule;
        schedule.blocks = static_cast<int>(c.scores.size());
        schedule.targetBlocks = {};
        schedule.chartFrom = 1;
        ChartHistory history;
        int block = 0;
        for (const double score : c.scores) {
            history.shift(score);
            DrawProcess(chart, schedule, ++block, history);
        }
        const PixelSet red = PixelsOf(chart.image(), kRedPixel);
        EXPECT_FALSE(red.empty());
        for (const auto& [x, y] : red) {
            ASSERT_GT(x, 10) << "left of the vertical axis at " << x << ',' << y;
            ASSERT_LT(x, 440) << "past the horizontal axis at " << x << ',' << y;
            ASSERT_LT(y, 250) << "on or below the horizontal axis at " << x << ',' << y;
            if (y < 30) {
                ASSERT_GT(x, labelRight) << "over the label at " << x << ',' << y;
            }
        }
        // The axes and the labels keep every pixel.
        for (const QRect& kept : {QRect(0, 0, labelRight + 1, 30), QRect(0, 250, 450, 20),
                                  QRect(0, 0, 11, 270)})
            EXPECT_EQ(chart.image().copy(kept), empty.image().copy(kept));
    }
}

// A long run of several patterns in named phases whose scores stay at the top
// of the plot, partly above it: the lines pass behind the phases' names, which
// keep every pixel, and reach the top of the plot everywhere else.
TEST(ChartPhaseNames, StayReadableUnderLinesAtTheTop) {
    ScheduleParameters schedule;
    schedule.phases = {{.name = "Study AB", .blocks = 150, .show = {0, 1}, .times = 2},
                       {.name = "Study AC with AB", .blocks = 150, .show = {2, 0, 1}, .times = 1}};
    schedule.blocks = schedule.totalBlocks();
    schedule.chartFrom = 1;
    const std::vector<std::string> names{"AB1", "AB2", "AC1"};

    PanelCanvas unmarked(kChartWidth, kChartHeight);
    AccessibilityFrame(unmarked);
    PatternsLegend(unmarked, names);
    PanelCanvas empty(kChartWidth, kChartHeight);
    AccessibilityFrame(empty);
    PatternsLegend(empty, names);
    std::vector<CanvasBox> nameBoxes;
    PhaseMarks(empty, schedule, nameBoxes);
    ASSERT_EQ(nameBoxes.size(), 2u);
    std::vector<QRect> nameRects;
    for (const CanvasBox& box : nameBoxes)
        nameRects.emplace_back(box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1);
    // The boxes hold the names whole: the marks' only pixels outside them are
    // the faint line between the phases.
    const QRgb faint = qRgb(190, 190, 190);
    for (int y = 0; y < kChartHeight; ++y)
        for (int x = 0; x < kChartWidth; ++x) {
            const QRgb marked = Pixel(empty.image(), x, y);
            if (marked == Pixel(unmarked.image(), x, y) || marked == faint)
                continue;
            EXPECT_TRUE(nameRects[0].contains(x, y) || nameRects[1].contains(x, y))
                << x << ',' << y << ' ' << testing::Describe(marked);
        }

    PanelCanvas chart(kChartWidth, kChartHeight);
    AccessibilityFrame(chart);
    PatternsLegend(chart, names);
    PhaseMarks(chart, schedule, nameBoxes);
    PatternsChartHistory history;
    history.start(std::vector<double>{1.3, 1.3, 1.3});
    // Rows 28 and 49 in turn (row 30 is the plot's top): the segments cross
    // every row of the names' boxes in every column.
    for (int block = 1; block <= schedule.blocks; ++block) {
        const double score = block % 2 == 0 ? 1.6 : 1.3;
        history.shift(std::vector<double>{score, score - 0.01, score + 0.01});
        DrawPatternsProcess(chart, schedule, block, history, nameBoxes);
    }

    const QRgb first = testing::AsRgb(PatternColor(0));
    for (const QRect& name : nameRects) {
        SCOPED_TRACE(name.x());
        EXPECT_FALSE(testing::PixelsNotOf(empty.image(), kWhitePixel, name).empty());
        EXPECT_EQ(chart.image().copy(name), empty.image().copy(name));
        // The lines do reach the name's rows beside it, and the rows below it.
        EXPECT_FALSE(
            PixelsOf(chart.image(), first, QRect(name.right() + 2, 30, 4, name.height())).empty());
        EXPECT_FALSE(
            PixelsOf(chart.image(), first, QRect(name.x(), name.bottom() + 1, name.width(), 4))
                .empty());
    }
    // Nothing above the plot: the band there holds the legend.
    EXPECT_EQ(chart.image().copy(0, 0, kChartWidth, 30), empty.image().copy(0, 0, kChartWidth, 30));
}

}  // namespace
}  // namespace kelvane
