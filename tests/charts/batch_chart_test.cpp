// What a person sees in the batch chart: the red mean where the scores are, the
// pale interval around it, blue bars under exactly the target blocks, the
// window's axes and title; in PNG and in SVG alike.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "charts/batch_chart.h"
#include "charts/chart_parts.h"
#include "charts/pattern_chart.h"
#include "charts/sweep_chart.h"
#include "tests/charts/chart_test_support.h"

namespace kelvane::charts {
namespace {

// Feeds made-up block statistics to the chart code and checks the colours of chosen pixels in the
// result. The rows that are drawn also build a ChartGeometry, which turns a block and a score into
// the logical point that At reads. SVG output is first painted into a QImage, so the same colour
// checks serve both formats. The default schedule below marks the target rows and also says where
// blue bars are expected. The last test drives several kinds of chart through EncodeChart and
// scans their borders.
const ScheduleParameters kSchedule;

// ChartTest supplies the QGuiApplication that must exist before text is drawn.
class BatchChart : public ChartTest {
protected:
    // Ten runs per block; the mean is 0.5 before the first target block and 1
    // from it on, with an interval of +/- 0.2. `missing` blocks had no run.
    static std::vector<BlockStatistics> Rows(int missingFrom = -1, int missingTo = -1) {
        std::vector<BlockStatistics> rows;
        for (int block = 0; block <= 57; ++block) {
            BlockStatistics row;
            row.block = block;
            row.target = kSchedule.isTargetBlock(block);
            // With the defaults of -1, block > -1 holds for each block, so none is missing.
            // Rows(40, 45) leaves the statistics of 40 to 45 unset but still adds their rows, so a
            // row's index stays equal to its block.
            if (block < missingFrom || block > missingTo) {
                row.n = 10;
                // 26 is written out here and must stay the schedule's first target block.
                row.mean = block < 26 ? 0.5 : 1.0;
                row.sd = 0.28;
                // The figures agree with each other: 0.28 / sqrt(10) is 0.0885, and 0.0885 times
                // 2.262, the 95% t value for 9 degrees of freedom, is 0.2.
                row.sem = 0.0885;
                row.ciLow = *row.mean - 0.2;
                row.ciHigh = *row.mean + 0.2;
            }
            rows.push_back(row);
        }
        return rows;
    }

    static bool IsRed(const QColor& c) { return c.red() > 220 && c.green() < 60 && c.blue() < 60; }
    // Matches a translucent red over white: at 20% opacity that is (255, 204, 204). White fails on
    // green below 225, the mean's line on green above 190.
    static bool IsBand(const QColor& c) {
        return c.red() == 255 && c.green() > 190 && c.green() < 225 && c.green() == c.blue();
    }
};

TEST_F(BatchChart, ScaleTakesInEveryIntervalAndZeroOnRoundTicks) {
    const ChartGeometry geometry(Rows());
    EXPECT_LE(geometry.lowScore(), 0.0);
    // The highest interval ends at 1.0 + 0.2. The lowest starts at 0.3, so zero is on the scale
    // only if the geometry adds it.
    EXPECT_GE(geometry.highScore(), 1.2);
    // The range must be a whole number of ticks; the tolerance only absorbs floating-point
    // division.
    const double steps = (geometry.highScore() - geometry.lowScore()) / geometry.tickStep();
    EXPECT_NEAR(steps, std::round(steps), 1e-9);
    EXPECT_LE(steps, 8.0);
    // Every score lies above the strip of the bars.
    EXPECT_LT(geometry.y(geometry.lowScore()), geometry.barTop());
    EXPECT_LT(geometry.x(57), geometry.plotRight());
    EXPECT_EQ(geometry.x(0), geometry.plotLeft());
}

TEST_F(BatchChart, PngShowsMeanIntervalBarsAxesAndTitle) {
    const QImage image = RenderBatchChart(Rows(), ChartCaption{10, ""});
    ASSERT_EQ(image.size(), QSize(static_cast<int>(kChartWidth * kPngPixelRatio),
                                  static_cast<int>(kChartHeight * kPngPixelRatio)));
    const ChartGeometry g(Rows());

    EXPECT_TRUE(IsRed(At(image, g.x(10), g.y(0.5))));
    EXPECT_TRUE(IsRed(At(image, g.x(45), g.y(1.0))));
    // Block 10's interval runs from 0.3 to 0.7 and block 45's from 0.8 to 1.2. The probes sit
    // inside but off the mean's line; 0.8 at block 10 lies just outside.
    EXPECT_TRUE(IsBand(At(image, g.x(10), g.y(0.65))));
    EXPECT_TRUE(IsBand(At(image, g.x(45), g.y(0.85))));
    EXPECT_FALSE(IsBand(At(image, g.x(10), g.y(0.8))));

    // Bars under blocks 26-30 and 56-57, and nowhere else.
    const double barY = (g.barTop() + g.barBottom()) / 2;
    // Block 0 is left out because its x is plotLeft, where the vertical axis stands.
    for (int block = 1; block <= 57; ++block)
        EXPECT_EQ(IsBlue(At(image, g.x(block), barY)), kSchedule.isTargetBlock(block)) << block;
    // The five bars make one, with no seam.
    for (double x = g.x(25.6); x < g.x(30.4); x += 0.5)
        EXPECT_TRUE(IsBlue(At(image, x, barY))) << x;

    // Black axes, white panel.
    EXPECT_EQ(At(image, g.plotLeft(), g.y(0.25)), QColor(Qt::black));
    EXPECT_EQ(At(image, g.x(40), g.axisY()), QColor(Qt::black));
    EXPECT_EQ(At(image, g.x(40), g.axisY() + 40), QColor(Qt::white));

    // The title in navy across the top.
    int navy = 0;
    // These loops run over image pixels, not logical points, hence the ratio on the 35. Only exact
    // navy counts, so blended glyph edges add nothing.
    for (int y = 0; y < 35 * kPngPixelRatio; ++y)
        for (int x = 0; x < image.width(); ++x)
            navy += image.pixelColor(x, y) == QColor(0, 0, 128);
    EXPECT_GT(navy, 200);
}

TEST_F(BatchChart, BlocksNoRunReachedLeaveAGap) {
    const auto rows = Rows(40, 45);
    const QImage image = RenderBatchChart(rows, ChartCaption{10, ""});
    const ChartGeometry g(rows);
    EXPECT_TRUE(IsRed(At(image, g.x(38), g.y(1.0))));
    // A line joining blocks 39 and 46 would pass through this very point, since both means are
    // 1.0. The score 1.1 below would likewise be inside a bridged band.
    EXPECT_FALSE(IsRed(At(image, g.x(42), g.y(1.0))));
    EXPECT_FALSE(IsBand(At(image, g.x(42), g.y(1.1))));
    EXPECT_TRUE(IsRed(At(image, g.x(50), g.y(1.0))));
}

TEST_F(BatchChart, SvgDrawsTheSameChart) {
    const QByteArray svg = EncodeBatchChart(ChartFormat::Svg, Rows(), ChartCaption{10, ""});
    // Finding the words in the file shows that text is kept as text, not outlines. The family must
    // be the requested one, not the substitute ChartTest registers.
    EXPECT_TRUE(svg.contains("Accessibility Level"));
    EXPECT_TRUE(svg.contains("font-family=\"Times New Roman\""));

    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage image(kChartWidth, kChartHeight, QImage::Format_RGB32);
    // Grey makes the white check at the end meaningful: the SVG has to paint its own background.
    image.fill(Qt::gray);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();

    const ChartGeometry g(Rows());
    EXPECT_TRUE(IsRed(At(image, g.x(10), g.y(0.5))));
    EXPECT_TRUE(IsBlue(At(image, g.x(28), (g.barTop() + g.barBottom()) / 2)));
    EXPECT_FALSE(IsBlue(At(image, g.x(40), (g.barTop() + g.barBottom()) / 2)));
    EXPECT_EQ(At(image, g.x(40), g.axisY() + 40), QColor(Qt::white));
}

TEST_F(BatchChart, PngFileHasTwoPixelsPerPoint) {
    const QImage image =
        QImage::fromData(EncodeBatchChart(ChartFormat::Png, Rows(), ChartCaption{10, ""}), "PNG");
    // The literal 2 pins the file's resolution, so a change of kPngPixelRatio shows up here.
    EXPECT_EQ(image.size(), QSize(2 * kChartWidth, 2 * kChartHeight));
}

// A chart is a picture on its own: no line along any of its edges, in any of
// the tool's charts, PNG or SVG.
TEST_F(BatchChart, EveryEdgeIsTheBackground) {
    std::vector<ChartSeries> conditions;
    // Nine conditions serve the grid case; the first two are copied out for the plain sweep.
    for (int c = 0; c < 9; ++c)
        conditions.push_back({{std::to_string(c)}, Rows()});
    const std::vector<ChartSeries> two(conditions.begin(), conditions.begin() + 2);
    const std::vector<PatternSeries> patterns{{"one", Rows()}, {"two", Rows(10, 20)}};
    const std::vector<ChartPhase> phases{{"Study", 1, 30}, {"Test", 31, 57}};
    const std::vector<std::string> keys{"learning.rate"};
    const ChartCaption caption{10, "Edges"};
    struct Case {
        const char* name;
        QSize size;
        std::function<void(QPainter&)> paint;
    };
    // The painters capture the locals above by reference and run once per format, so the cases
    // must not outlive this scope.
    const Case cases[] = {
        {"one condition", QSize(kChartWidth, kChartHeight),
         [&](QPainter& p) {
             PaintBatchChart(p, Rows(), caption);
         }},
        {"sweep", SweepChartLayout(two).size().toSize(),
         [&](QPainter& p) {
             PaintSweepChart(p, two, keys, caption);
         }},
        {"grid of a sweep", SweepChartLayout(conditions).size().toSize(),
         [&](QPainter& p) {
             PaintSweepChart(p, conditions, keys, caption);
         }},
        {"several patterns", PatternChartLayout(patterns, true).size().toSize(),
         [&](QPainter& p) {
             PaintPatternChart(p, patterns, phases, caption);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const ChartFormat format : {ChartFormat::Png, ChartFormat::Svg}) {
            SCOPED_TRACE(format == ChartFormat::Png ? "PNG" : "SVG");
            const QByteArray bytes = EncodeChart(format, c.size, "title", "description", c.paint);
            QImage image;
            if (format == ChartFormat::Png) {
                image = QImage::fromData(bytes, "PNG");
            } else {
                QSvgRenderer renderer(bytes);
                ASSERT_TRUE(renderer.isValid());
                image = QImage(c.size, QImage::Format_RGB32);
                // An edge the SVG leaves unpainted stays grey and is counted below.
                image.fill(Qt::gray);
                // This painter ends with the block, before the image is converted and read.
                QPainter painter(&image);
                renderer.render(&painter);
            }
            ASSERT_FALSE(image.isNull());
            // RGB32 pixels read back with full alpha, as qRgb builds them, so whole values can be
            // compared.
            image = image.convertToFormat(QImage::Format_RGB32);
            // The outermost logical pixel: two image pixels of a PNG, one of the SVG here.
            const int band = format == ChartFormat::Png ? static_cast<int>(kPngPixelRatio) : 1;
            int notWhite = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const bool edge = x < band || y < band || x >= image.width() - band ||
                                      y >= image.height() - band;
                    // Counting gives one failure per picture instead of one per pixel.
                    notWhite += edge && image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
                }
            EXPECT_EQ(notWhite, 0);
        }
    }
}

}  // namespace
}  // namespace kelvane::charts
