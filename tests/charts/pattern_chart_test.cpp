// What a person sees in the chart of several patterns: each pattern's line in
// its own colour over its band, bars in the colours of the patterns each block
// showed, a legend that names the patterns, and the phases marked; in PNG and
// in SVG alike.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "charts/pattern_chart.h"
#include "tests/charts/chart_test_support.h"

namespace kelvane::charts {
namespace {

// Three patterns over eight blocks: "Study one and two" shows the first two in
// blocks 1-4, "Study three" the third in 5-8. Each pattern's mean is flat, far
// from the others', with an interval of +/- 0.05.
const double kMeans[] = {0.8, 0.2, -0.4};

// The rows run from block 0 to 8, so a row's index is its block number. Nothing is random: the
// expected heights follow straight from kMeans.
std::vector<PatternSeries> Patterns() {
    std::vector<PatternSeries> patterns;
    const char* names[] = {"one", "two", "three"};
    for (std::size_t p = 0; p < 3; ++p) {
        PatternSeries series{names[p], {}};
        for (int block = 0; block <= 8; ++block) {
            BlockStatistics row;
            row.block = block;
            row.pattern = names[p];
            // Block 0 is never a target. At block 4 the first two patterns are shown and the third
            // is not; at block 5 it is the other way round.
            row.target = block >= 1 && (p == 2 ? block >= 5 : block <= 4);
            row.n = 10;
            row.mean = kMeans[p];
            row.ciLow = kMeans[p] - 0.05;
            row.ciHigh = kMeans[p] + 0.05;
            series.rows.push_back(row);
        }
        patterns.push_back(series);
    }
    return patterns;
}

// First and last block both belong to the phase. The ranges must follow the target blocks set in
// Patterns(), and the tests look for the boundary halfway, at 4.5.
const std::vector<ChartPhase> kPhases{{"Study one and two", 1, 4}, {"Study three", 5, 8}};

class PatternChart : public ChartTest {};

TEST_F(PatternChart, EachPatternHasItsOwnColourTheFirstTheSingleChartsRed) {
    const PatternChartLayout layout(Patterns(), true);
    EXPECT_EQ(layout.lineColour(0), QColor(255, 0, 0));
    // Every pair over three rounds of the colours: two patterns may share a colour or a line
    // style, but not both.
    for (std::size_t a = 0; a < 3 * kPatternColours; ++a)
        for (std::size_t b = a + 1; b < 3 * kPatternColours; ++b)
            EXPECT_FALSE(layout.lineColour(a) == layout.lineColour(b) &&
                         layout.lineStyle(a) == layout.lineStyle(b))
                << a << " and " << b << " look alike";
}

TEST_F(PatternChart, PngDrawsALineAndBandPerPatternInItsColour) {
    const auto patterns = Patterns();
    const QImage image = RenderPatternChart(patterns, kPhases, ChartCaption{10, "Two lists"});
    // The true makes room for the row of phase names. It must match the phases given to the
    // renderer, or the plot starts at another height and the samples miss.
    const PatternChartLayout layout(patterns, true);
    const ChartGeometry& g = layout.geometry();
    ASSERT_EQ(image.width(), static_cast<int>(layout.size().width() * kPngPixelRatio));
    for (std::size_t p = 0; p < 3; ++p) {
        // Halfway between blocks 2 and 3 the flat mean still gives the line's height, away from
        // the phase boundary at 4.5.
        EXPECT_TRUE(Near(At(image, g.x(2.5), g.y(kMeans[p])), layout.lineColour(p))) << p;
        // The band: the colour faded on white, between the line and the interval's edge.
        const QColor band = At(image, g.x(2.5), g.y(kMeans[p] + 0.035));
        // For the mean 0.8 the sample lies at 0.835, inside the interval that ends at 0.85. Not
        // white shows that a band is there; not the line's colour shows that the line itself was
        // not hit.
        EXPECT_NE(band, QColor(Qt::white)) << p;
        EXPECT_FALSE(Near(band, layout.lineColour(p), 40)) << p;
    }
    // The first band ends at 0.75 and the second begins at 0.25, so 0.5 must stay empty.
    EXPECT_EQ(At(image, g.x(2.5), g.y(0.5)), QColor(Qt::white));
}

TEST_F(PatternChart, BarsShareEachBlockAmongThePatternsItShowed) {
    const auto patterns = Patterns();
    const QImage image = RenderPatternChart(patterns, kPhases, ChartCaption{10, ""});
    const PatternChartLayout layout(patterns, true);
    const ChartGeometry& g = layout.geometry();
    // A quarter in from either end is the middle of a half: in a bar from 100 to 120 the samples
    // lie at 105 and 115, one in each share of two patterns.
    const double quarter = (g.barBottom() - g.barTop()) / 4;
    for (int block = 1; block <= 8; ++block) {
        if (block <= 4) {
            EXPECT_EQ(At(image, g.x(block), g.barTop() + quarter), layout.lineColour(0)) << block;
            EXPECT_EQ(At(image, g.x(block), g.barBottom() - quarter), layout.lineColour(1))
                << block;
        } else {
            EXPECT_EQ(At(image, g.x(block), g.barTop() + quarter), layout.lineColour(2)) << block;
            EXPECT_EQ(At(image, g.x(block), g.barBottom() - quarter), layout.lineColour(2))
                << block;
        }
    }
    // One bar per pattern: neighbouring blocks of the same share make one.
    EXPECT_EQ(layout.bars().size(), 3u);
}

TEST_F(PatternChart, TheLegendNamesEveryPatternAndThePhasesAreMarked) {
    const auto patterns = Patterns();
    const QImage image = RenderPatternChart(patterns, kPhases, ChartCaption{10, ""});
    const PatternChartLayout layout(patterns, true);
    const ChartGeometry& g = layout.geometry();
    const double left = layout.legendLeft();
    for (std::size_t p = 0; p < 3; ++p) {
        const double y = layout.legendEntryY(p);
        EXPECT_GT(DarkPixels(image, QRectF(left + 30, y - 8, 100, 16)), 20) << p;
        EXPECT_TRUE(Near(At(image, left + 11, y), layout.lineColour(p))) << p;
    }
    // Nothing past the last entry but the bars' own.
    EXPECT_EQ(DarkPixels(image, QRectF(left, layout.legendEntryY(5) - 8, 150, 16)), 0);

    // The line between the phases, and each phase's name over its blocks.
    const double boundary = std::round(g.x(4.5)) + 0.5;
    // Counts the non-white samples down a vertical, half a unit apart. y grows downward, so 0.7
    // comes before 0.3; the stretch lies between the first two bands, which would otherwise be
    // counted.
    auto drawnDown = [&](double x) {
        int drawn = 0;
        for (double y = g.y(0.7); y < g.y(0.3); y += 0.5)
            drawn += At(image, x, y) != QColor(Qt::white) ? 1 : 0;
        return drawn;
    };
    // Beside it only the scores' guides cross.
    EXPECT_GT(drawnDown(boundary), 20);
    // If the boundary gives 40 samples, the vertical six units beside it may give 9 at most.
    EXPECT_LT(drawnDown(boundary + 6) * 4, drawnDown(boundary));
    for (const ChartPhase& phase : kPhases) {
        // A strip above the plot, half a block wider at each end: blocks 1-4 span 0.5 to 4.5, so
        // neighbouring names are counted apart.
        const QRectF row(g.x(phase.firstBlock - 0.5), g.plotTop() - 16,
                         g.x(phase.lastBlock + 0.5) - g.x(phase.firstBlock - 0.5), 14);
        int drawn = 0;
        for (double y = row.top(); y < row.bottom(); y += 0.5)
            for (double x = row.left(); x < row.right(); x += 0.5)
                drawn += At(image, x, y) != QColor(Qt::white) ? 1 : 0;
        EXPECT_GT(drawn, 20) << phase.name;
    }
}

TEST(PhaseMarks, EveryPhaseWhenThereAreSeveralOrOneIsNamed) {
    struct Case {
        std::vector<SchedulePhase> phases;
        std::vector<std::pair<int, int>> marked;
    };
    SchedulePhase unnamed;
    unnamed.blocks = 3;
    SchedulePhase named = unnamed;
    named.name = "Study";
    // A phase gives only its length, so the marks are running sums from block 1: three phases of 3
    // blocks become 1-3, 4-6 and 7-9. A single unnamed phase gets no mark.
    const Case cases[] = {
        {{}, {}},
        {{unnamed}, {}},
        {{named}, {{1, 3}}},
        {{unnamed, named, unnamed}, {{1, 3}, {4, 6}, {7, 9}}},
    };
    for (const Case& c : cases) {
        ScheduleParameters schedule;
        schedule.phases = c.phases;
        std::vector<std::pair<int, int>> marked;
        for (const ChartPhase& phase : PhaseMarks(schedule))
            marked.emplace_back(phase.firstBlock, phase.lastBlock);
        EXPECT_EQ(marked, c.marked) << c.phases.size() << " phases";
    }
}

TEST_F(PatternChart, WithoutPhasesThePlotKeepsItsPlaceAndNoNameRowIsDrawn) {
    const PatternChartLayout marked(Patterns(), true);
    const PatternChartLayout plain(Patterns(), false);
    EXPECT_LT(plain.geometry().plotTop(), marked.geometry().plotTop());
    const QImage image = RenderPatternChart(Patterns(), {}, ChartCaption{10, ""});
    const ChartGeometry& g = plain.geometry();
    EXPECT_EQ(At(image, std::round(g.x(4.5)) + 0.5, g.y(0.5)), QColor(Qt::white));
}

TEST_F(PatternChart, ManyPatternsMakeTheChartTallEnoughForTheirLegend) {
    std::vector<PatternSeries> many;
    for (int p = 0; p < 20; ++p) {
        std::string name = "P";
        name += std::to_string(p + 1);
        many.push_back({name, Patterns().front().rows});
    }
    const PatternChartLayout layout(many, false);
    // Entries count from 0, so entry 20 is the place after the last: the chart has room for one
    // more.
    EXPECT_GT(layout.size().height(), layout.legendEntryY(20) + 8);
    EXPECT_EQ(layout.geometry().axisY() + 52.0, layout.size().height());
}

TEST_F(PatternChart, SvgNamesThePatternsAndThePhasesAndDrawsTheSameLines) {
    const auto patterns = Patterns();
    const QByteArray svg = EncodePatternChart(ChartFormat::Svg, patterns, kPhases, {10, ""});
    for (const char* text : {">one</text>", ">two</text>", ">three</text>", ">Study three</text>"})
        EXPECT_TRUE(svg.contains(text)) << text;
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    const PatternChartLayout layout(patterns, true);
    // Drawn at the layout's own size, without kPngPixelRatio, so that its coordinates fit the
    // SVG's picture one to one.
    QImage image(layout.size().toSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const ChartGeometry& g = layout.geometry();
    EXPECT_TRUE(Near(At(image, g.x(2.5), g.y(kMeans[1])), layout.lineColour(1)));
}

}  // namespace
}  // namespace kelvane::charts
