// What a person sees in the fit chart of an experiment of several patterns:
// each pattern's curve, band and observed points in its colour of the shared
// palette, bars in the colours of the patterns each block showed, and a legend
// beside the plot that names each curve once, where no name lies over the
// plot or over another; in PNG and in SVG alike.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "charts/fit_pattern_chart.h"
#include "charts/pattern_palette.h"
#include "tests/charts/chart_test_support.h"

namespace kelvane::charts {
namespace {

// Two patterns over eight blocks: A shown in blocks 1-3, B in 4-6. Each curve
// is flat, far from the other, with an interval of +/- 0.05; the observed
// points lie 0.2 above A's curve and 0.2 below B's.
const double kMeans[] = {0.8, -0.4};
const double kOffsets[] = {0.2, -0.2};
const int kObservedBlocks[] = {2, 5, 8};

std::vector<FitChartCondition> Curves(std::vector<std::string> labels = {"A", "B"}) {
    std::vector<FitChartCondition> curves;
    for (std::size_t p = 0; p < labels.size(); ++p) {
        FitChartCondition curve;
        curve.label = labels[p];
        curve.pattern = p % 2;
        const double mean = kMeans[p % 2];
        for (int block = 0; block <= 8; ++block) {
            BlockStatistics row;
            row.block = block;
            row.target = p % 2 == 0 ? block >= 1 && block <= 3 : block >= 4 && block <= 6;
            row.n = 10;
            row.mean = mean;
            row.ciLow = mean - 0.05;
            row.ciHigh = mean + 0.05;
            curve.curve.push_back(row);
        }
        for (const int block : kObservedBlocks)
            curve.points.emplace_back(block, mean + kOffsets[p % 2]);
        curves.push_back(curve);
    }
    return curves;
}

class FitPatternChart : public ChartTest {
protected:
    // The PNG file's picture, read back at its two image pixels per logical one.
    static QImage Render(const std::vector<FitChartCondition>& curves) {
        QImage image =
            QImage::fromData(EncodeFitPatternChart(ChartFormat::Png, curves, {10, "Two"}), "PNG");
        image.setDevicePixelRatio(kPngPixelRatio);
        return image;
    }
};

TEST_F(FitPatternChart, EachPatternsCurveBandAndPointsAreInItsColour) {
    const auto curves = Curves();
    const QImage image = Render(curves);
    const FitPatternChartLayout layout(curves);
    const ChartGeometry& g = layout.geometry();
    ASSERT_EQ(image.width(), static_cast<int>(layout.size().width() * kPngPixelRatio));
    for (std::size_t p = 0; p < 2; ++p) {
        const QColor colour = PatternColor(p);
        EXPECT_EQ(layout.lineColour(p), colour) << p;
        EXPECT_TRUE(Near(At(image, g.x(3.5), g.y(kMeans[p])), colour)) << p;
        // The band: the colour faded on white, between the line and the interval's edge.
        const QColor band = At(image, g.x(3.5), g.y(kMeans[p] + 0.035));
        EXPECT_NE(band, QColor(Qt::white)) << p;
        EXPECT_FALSE(Near(band, colour, 40)) << p;
        // Each observed point: a ring of the colour around a white middle.
        for (const int block : kObservedBlocks) {
            const double x = g.x(block);
            const double y = g.y(kMeans[p] + kOffsets[p]);
            EXPECT_EQ(At(image, x, y), QColor(Qt::white)) << p << " block " << block;
            EXPECT_TRUE(Near(At(image, x + 3.5, y), colour, 40)) << p << " block " << block;
        }
    }
    // The bars: A's colour under its blocks, B's under its own.
    const double middle = (g.barTop() + g.barBottom()) / 2;
    for (int block = 1; block <= 6; ++block)
        EXPECT_EQ(At(image, g.x(block), middle), layout.lineColour(block <= 3 ? 0 : 1)) << block;
    EXPECT_EQ(At(image, g.x(7), middle), QColor(Qt::white));
}

TEST_F(FitPatternChart, TheLegendNamesEachCurveAndWhatTheMarksAre) {
    const auto curves = Curves();
    const QImage image = Render(curves);
    const FitPatternChartLayout layout(curves);
    const double left = layout.legendLeft();
    EXPECT_GT(left, layout.geometry().plotRight());
    // A, B, observed, blocks that showed it.
    for (std::size_t entry = 0; entry < 4; ++entry) {
        const double y = layout.legendEntryY(entry);
        EXPECT_GT(DarkPixels(image, QRectF(layout.legendTextLeft(), y - 8, 100, 16)), 20) << entry;
    }
    for (std::size_t p = 0; p < 2; ++p)
        EXPECT_TRUE(Near(At(image, left + 11, layout.legendEntryY(p)), layout.lineColour(p))) << p;
    // The bars' swatch holds both colours.
    const double barsY = layout.legendEntryY(3);
    EXPECT_EQ(At(image, left + 11, barsY - 3), layout.lineColour(0));
    EXPECT_EQ(At(image, left + 11, barsY + 3), layout.lineColour(1));
    // Nothing past the last entry.
    EXPECT_EQ(DarkPixels(image, QRectF(left, layout.legendEntryY(4) - 8, 150, 16)), 0);
}

// No name lies over the plot or over another: each curve's name is written
// once, in the legend, on a row of its own.
TEST_F(FitPatternChart, EveryNameIsWrittenOnceInTheLegendAndNoneOverlaps) {
    const auto curves = Curves({"first list", "second list", "first list again", "second again"});
    const FitPatternChartLayout layout(curves);
    const std::string svg = EncodeFitPatternChart(ChartFormat::Svg, curves, {10, ""}).toStdString();
    std::vector<double> rows;
    for (const FitChartCondition& curve : curves) {
        const std::regex text("<text[^>]* x=\"([0-9.]+)\" y=\"([0-9.]+)\"[^>]*>\\s*" + curve.label +
                              "</text>");
        const auto first = std::sregex_iterator(svg.begin(), svg.end(), text);
        ASSERT_EQ(std::distance(first, std::sregex_iterator()), 1) << curve.label;
        EXPECT_GE(std::stod((*first)[1]), layout.legendLeft()) << curve.label;
        rows.push_back(std::stod((*first)[2]));
    }
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i] - rows[i - 1], 16.0) << curves[i].label;
    // A pattern's later curve is dashed in the same colour.
    EXPECT_EQ(layout.lineColour(2), layout.lineColour(0));
    EXPECT_EQ(layout.lineStyle(0), Qt::SolidLine);
    EXPECT_EQ(layout.lineStyle(2), Qt::DashLine);

    // The SVG draws what the PNG draws.
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    ASSERT_TRUE(renderer.isValid());
    QImage image(layout.size().toSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const ChartGeometry& g = layout.geometry();
    EXPECT_TRUE(Near(At(image, g.x(3.5), g.y(kMeans[1])), layout.lineColour(1)));
}

TEST_F(FitPatternChart, ManyCurvesMakeTheChartTallEnoughForTheirLegend) {
    std::vector<std::string> names;
    for (int p = 0; p < 20; ++p) {
        std::string name = "P";
        name += std::to_string(p + 1);
        names.push_back(name);
    }
    const FitPatternChartLayout layout(Curves(names));
    EXPECT_GT(layout.size().height(), layout.legendEntryY(20 + 1) + 8);
    EXPECT_EQ(layout.geometry().axisY() + 52.0, layout.size().height());
    EXPECT_EQ(FitPatternChartLayout(Curves()).size().height(), kChartHeight);
}

}  // namespace
}  // namespace kelvane::charts
