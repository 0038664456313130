// What a person sees in a sweep's chart: each condition's mean in the colour
// its legend entry shows, on one scale; the target bars blue where the
// conditions agree and thin bars of each colour where they do not; a grid of
// small plots on one scale beyond eight conditions, a scale that a condition of
// few surviving runs does not flatten, and each small plot's number of runs.

#include <gtest/gtest.h>

#include <QPainter>
#include <QSvgRenderer>

#include "charts/chart_file.h"
#include "charts/sweep_chart.h"
#include "tests/charts/chart_test_support.h"

namespace kelvane::charts {
namespace {

class SweepChart : public ChartTest {
protected:
    // Twelve blocks; condition i has the mean 0.5 * i in every block, +/- 0.1,
    // and its target blocks from block `targetFrom(i)` to 8.
    static std::vector<ChartSeries> Series(std::size_t count, bool sameTargets = true) {
        std::vector<ChartSeries> series;
        for (std::size_t i = 0; i < count; ++i) {
            ChartSeries s;
            s.values = {std::to_string(i), "x"};
            for (int block = 0; block <= 12; ++block) {
                BlockStatistics row;
                row.block = block;
                row.target = block >= (sameTargets ? 6 : 2 + 2 * static_cast<int>(i)) && block <= 8;
                row.n = 5;
                row.mean = 0.5 * static_cast<double>(i);
                row.ciLow = *row.mean - 0.1;
                row.ciHigh = *row.mean + 0.1;
                s.rows.push_back(row);
            }
            series.push_back(s);
        }
        return series;
    }
    static const inline std::vector<std::string> kKeys{"learning.rate", "name"};
};

TEST_F(SweepChart, EachMeanInTheColourOfItsLegendEntry) {
    const auto series = Series(4);
    const SweepChartLayout layout(series);
    ASSERT_FALSE(layout.smallMultiples());
    const QImage image = RenderSweepChart(series, kKeys, {5, ""});
    ASSERT_EQ(image.size(), (layout.size() * 2).toSize());
    const ChartGeometry& g = layout.geometry(0);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const QColor line = layout.lineColour(i);
        EXPECT_EQ(At(image, g.x(3), g.y(*series[i].rows[3].mean)), line) << i;
        EXPECT_EQ(At(image, layout.legendLeft() + 11, layout.legendEntryY(i)), line) << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(layout.lineColour(j), line);
    }
    // The conditions agree on their target blocks: one blue bar under 6-8.
    const double barY = (g.barTop() + g.barBottom()) / 2;
    for (int block = 1; block <= 12; ++block)
        EXPECT_EQ(IsBlue(At(image, g.x(block), barY)), block >= 6 && block <= 8) << block;
}

TEST_F(SweepChart, TargetBlocksThatDifferGetAThinBarEach) {
    const auto series = Series(3, false);
    const SweepChartLayout layout(series);
    ASSERT_FALSE(layout.targetsAgree());
    const QImage image = RenderSweepChart(series, kKeys, {5, ""});
    const ChartGeometry& g = layout.geometry(0);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const double y = (layout.barTop(i) + layout.barBottom(i)) / 2;
        EXPECT_LT(layout.barBottom(i) - layout.barTop(i), (g.barBottom() - g.barTop()) / 2);
        for (int block = 1; block <= 12; ++block)
            EXPECT_EQ(At(image, g.x(block), y) == layout.lineColour(i),
                      series[i].rows[block].target)
                << i << " " << block;
    }
}

TEST_F(SweepChart, MoreThanEightConditionsMakeAGridOnOneScale) {
    const auto series = Series(9);
    const SweepChartLayout layout(series);
    ASSERT_TRUE(layout.smallMultiples());
    EXPECT_EQ(layout.columns(), 3u);
    const QImage image = RenderSweepChart(series, kKeys, {5, ""});
    for (std::size_t i = 0; i < series.size(); ++i) {
        const ChartGeometry& g = layout.geometry(i);
        EXPECT_EQ(g.lowScore(), layout.geometry(0).lowScore());
        EXPECT_EQ(g.highScore(), layout.geometry(0).highScore());
        EXPECT_EQ(g.plotRight() - g.plotLeft(),
                  layout.geometry(0).plotRight() - layout.geometry(0).plotLeft());
        EXPECT_EQ(At(image, g.x(3), g.y(*series[i].rows[3].mean)), QColor(255, 0, 0)) << i;
        EXPECT_TRUE(IsBlue(At(image, g.x(7), (g.barTop() + g.barBottom()) / 2))) << i;
        // The plots do not overlap.
        if (i > 0) {
            EXPECT_TRUE(g.plotLeft() > layout.geometry(i - 1).plotRight() ||
                        g.plotTop() > layout.geometry(i - 1).axisY());
        }
    }
}

// Nine conditions of 1000 runs, means 0 to 4 +/- 0.1; the last has only two
// runs left from block 6 on, and a band of +/- 20 there.
std::vector<ChartSeries> WithAFewSurvivors(std::vector<ChartSeries> series) {
    for (ChartSeries& s : series)
        for (BlockStatistics& row : s.rows)
            row.n = 1000;
    for (BlockStatistics& row : series.back().rows) {
        if (row.block < 6)
            continue;
        row.n = 2;
        row.ciLow = *row.mean - 20.0;
        row.ciHigh = *row.mean + 20.0;
    }
    return series;
}

TEST_F(SweepChart, AGridsScaleComesFromTheMeansAndTheBandsOfEnoughRuns) {
    struct Case {
        const char* name;
        std::size_t conditions;
        // Whether the band of two runs takes part in the scale.
        bool wideBandInScale;
    };
    for (const Case c : {Case{"one chart", 8, true}, Case{"grid", 9, false}}) {
        SCOPED_TRACE(c.name);
        const auto series = WithAFewSurvivors(Series(c.conditions));
        const SweepChartLayout layout(series);
        const ChartGeometry& g = layout.geometry(0);
        EXPECT_EQ(g.highScore() > 10.0, c.wideBandInScale) << g.highScore();
        EXPECT_EQ(g.lowScore() < -10.0, c.wideBandInScale) << g.lowScore();
        // Every mean is on the scale either way.
        EXPECT_GE(g.highScore(), 0.5 * static_cast<double>(c.conditions - 1));
    }
}

TEST_F(SweepChart, AWideBandStaysInsideItsOwnSmallPlot) {
    const auto series = WithAFewSurvivors(Series(9));
    const SweepChartLayout layout(series);
    const QImage image = RenderSweepChart(series, kKeys, {1000, ""});
    const ChartGeometry& g = layout.geometry(8);
    const QColor band(255, 208, 208);
    const double x = g.x(9);
    // Inside the plot the band fills from its top to the bars...
    EXPECT_EQ(At(image, x, g.plotTop() + 10), band);
    EXPECT_EQ(At(image, x, g.y(g.lowScore()) - 2), band);
    // ...and not above it, over the plot's label.
    for (double y = layout.cellOrigin(8).y() + 1; y < g.plotTop() - 4; y += 1.0)
        EXPECT_NE(At(image, x, y), band) << y;
}

TEST_F(SweepChart, RunsOfEachCondition) {
    auto rows = Series(1).front().rows;
    EXPECT_EQ(RunsText(rows), "n = 5");
    rows[3].n = 2;
    rows[4].n = 0;  // no run reached it: left out
    EXPECT_EQ(RunsText(rows), "n = 2\u20135");
    for (BlockStatistics& row : rows)
        row.n = 0;
    EXPECT_EQ(RunsText(rows), "");
}

TEST_F(SweepChart, SvgNamesTheConditionsAndDrawsTheSameLines) {
    const auto series = Series(2);
    const QByteArray svg = EncodeSweepChart(ChartFormat::Svg, series, kKeys, {5, ""});
    EXPECT_TRUE(svg.contains("learning.rate, name"));
    EXPECT_TRUE(svg.contains(">1, x</text>"));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    const SweepChartLayout layout(series);
    QImage image(layout.size().toSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const ChartGeometry& g = layout.geometry(0);
    EXPECT_EQ(At(image, g.x(3), g.y(0.5)), layout.lineColour(1));
}

// A sweep of an experiment of several patterns draws each condition's first
// pattern: the chart says which, and its bars are the blocks that showed it.
// Of one pattern the chart is the one it always was.
TEST_F(SweepChart, OfSeveralPatternsTheChartNamesThePatternItDraws) {
    struct Case {
        const char* name;
        std::string patternName;
        bool sameTargets;
        std::vector<std::string> texts;
        std::vector<std::string> absent;
    };
    const std::string longName(60, 'x');
    const Case cases[] = {
        {"one pattern",
         "",
         true,
         {">accessibility</text>", ">target blocks</text>",
          "<desc>Mean accessibility score per trial block"},
         {"showed", "accessibility of"}},
        {"one pattern, targets that differ",
         "",
         false,
         {">target blocks: a thin bar each</text>"},
         {"showed"}},
        {"several patterns",
         "AB1",
         true,
         {">accessibility of AB1</text>", ">blocks that showed AB1</text>",
          "<desc>Mean accessibility score of AB1 per trial block"},
         {"target blocks", "a thin bar each"}},
        {"several patterns, targets that differ",
         "AB1",
         false,
         {">blocks that showed AB1</text>", ">a thin bar each</text>"},
         {"target blocks"}},
        // A name too long for its place is shortened, not run into the key.
        {"a long name",
         longName,
         true,
         {">accessibility of xxx", "x\u2026</text>"},
         {"accessibility of " + longName + "</text>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString svg = QString::fromUtf8(EncodeSweepChart(
            ChartFormat::Svg, Series(3, c.sameTargets), kKeys, {5, "Two lists"}, c.patternName));
        for (const std::string& text : c.texts)
            EXPECT_TRUE(svg.contains(QString::fromStdString(text))) << text;
        for (const std::string& text : c.absent)
            EXPECT_FALSE(svg.contains(QString::fromStdString(text))) << text;
    }
}

// The chart file of a sweep takes the name from the summaries: the first
// pattern's, where there are several.
TEST_F(SweepChart, TheChartFileNamesTheFirstOfSeveralPatterns) {
    const ScheduleParameters schedule;
    const std::vector<std::vector<std::string>> values{{"0.03"}, {"0.045"}};
    for (const bool several : {false, true}) {
        SCOPED_TRACE(several ? "several patterns" : "one pattern");
        const std::vector<std::string> names =
            several ? std::vector<std::string>{"AB1", "AC1"} : std::vector<std::string>{};
        const std::vector<BlockSummary> summaries(2, BlockSummary(schedule, names));
        const std::string svg = ChartFileBytes(ChartFormat::Svg, {"learning.rate"}, values,
                                               summaries, schedule, "Two lists");
        EXPECT_EQ(svg.find(">accessibility of AB1</text>") != std::string::npos, several);
        EXPECT_EQ(svg.find(">blocks that showed AB1</text>") != std::string::npos, several);
        EXPECT_EQ(svg.find(">target blocks</text>") != std::string::npos, !several);
    }
}

}  // namespace
}  // namespace kelvane::charts
