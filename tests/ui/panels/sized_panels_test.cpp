// The target, activation and weight panels of networks of other sizes than 40: the
// circles fill the panel under its title without overlapping and show their units'
// colours, a panel too small for every unit says how many it shows, and the weight
// matrix keeps to its 200 x 200 pixels, drawing block means beyond 200 units.

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/panels/pixel_probe.h"
#include "ui/panels/panel_frame.h"
#include "ui/panels/panel_sizes.h"
#include "ui/panels/pattern_frames.h"
#include "ui/panels/unit_grid.h"
#include "ui/panels/value_color.h"
#include "ui/panels/weight_frame.h"

namespace kelvane {
namespace {

using testing::AsRgb;
using testing::Box;
using testing::kWhitePixel;
using testing::Pixel;
using testing::PixelsNotOf;

constexpr int kSizes[] = {3, 17, 40, 100, 200, 2048, 5000};
// Too many for the smallest circles.
constexpr int kTooMany = 5000;

// One value of every band, neighbours in different bands.
double BandValue(int k) {
    const double bandValues[] = {0.95, 0.75, 0.45, 0.0, -0.45, -0.75, -0.95};
    return bandValues[k % 7];
}

// The panel under its title, where every circle must lie.
const QRect kGridArea(10, 36, 200, 178);

TEST(SizedPanels, CirclesFillTheGridAreaAndShowTheirColours) {
    for (int units : kSizes) {
        SCOPED_TRACE(std::to_string(units) + " units");
        std::vector<double> activation;
        for (int i = 0; i < units; ++i)
            activation.push_back(BandValue(i));
        PanelCanvas canvas(kPatternPanelSize, kPatternPanelSize);
        UnitPatternFrame(canvas, kActivationTitle, activation);
        const QImage& image = canvas.image();

        const UnitGrid grid = GridFor(units);
        testing::PixelSet allowed;
        for (int unit = 1; unit <= grid.shown; ++unit) {
            const CanvasBox b = GridCircle(grid, unit);
            ASSERT_GE(b.x2 - b.x1, 2) << "unit " << unit;
            ASSERT_TRUE(kGridArea.contains(QRect(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1)))
                << "unit " << unit;
            EXPECT_EQ(Pixel(image, (b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2),
                      AsRgb(ValueRgb(activation[unit - 1])))
                << "unit " << unit;
            for (const auto& p : Box(b.x1, b.y1, b.x2, b.y2))
                EXPECT_TRUE(allowed.insert(p).second) << "unit " << unit << " overlaps another";
        }
        for (const auto& [x, y] : PixelsNotOf(image, kWhitePixel, QRect(1, 36, 219, 184)))
            EXPECT_TRUE(allowed.count({x, y})) << "drawn outside the circles at " << x << ',' << y;

        // The circles are as large as the area allows, up to the classic 20-pixel
        // pitch: no grid of any number of columns holds every unit at a larger one.
        if (grid.pitch < 20) {
            const int larger = grid.pitch + 1;
            for (int columns = 1; columns <= units; ++columns)
                ASSERT_LT((200 / larger >= columns ? 178 / larger * columns : 0), units)
                    << columns << " columns";
        }
        // Only a network too large for the smallest circles shows part of its units,
        // and then says so under the title.
        const QRect note(kShownUnitsX, kShownUnitsY, 200, 14);
        EXPECT_EQ(grid.showsAll(), units != kTooMany);
        EXPECT_EQ(PixelsNotOf(image, kWhitePixel, note).empty(), grid.showsAll());
    }
}

// Two hundred units fill the panel instead of its top third, in a grid close to
// the classic one's proportions.
TEST(SizedPanels, LargeNetworksFillThePanel) {
    struct Case {
        int units;
        int columns;
        int rows;
    };
    for (const Case c : {Case{100, 11, 10}, Case{200, 16, 13}}) {
        SCOPED_TRACE(c.units);
        const UnitGrid grid = GridFor(c.units);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        const CanvasBox first = GridCircle(grid, 1);
        const CanvasBox last = GridCircle(grid, (c.rows - 1) * c.columns + 1);
        EXPECT_GE(last.y2 - first.y1, 150) << "the circles take under 150 of the panel's rows";
    }
}

TEST(SizedPanels, AnEmptyNetworkShowsNoCircle) {
    EXPECT_EQ(GridFor(0).shown, 0);
    PanelCanvas canvas(kPatternPanelSize, kPatternPanelSize);
    UnitPatternFrame(canvas, kActivationTitle, {});
    EXPECT_TRUE(PixelsNotOf(canvas.image(), kWhitePixel, QRect(1, 36, 219, 184)).empty());
}

TEST(SizedPanels, TheClassicSizeKeepsItsEightByFiveGrid) {
    const UnitGrid grid = GridFor(40);
    EXPECT_EQ(grid.pitch, 20);
    EXPECT_EQ(grid.columns, 8);
    EXPECT_EQ(grid.rows, 5);
    for (int unit = 1; unit <= 40; ++unit)
        EXPECT_EQ(GridCircle(grid, unit), UnitCircle(unit));
}

TEST(SizedPanels, WeightCellsShowTheirWeightsWithinTheMatrix) {
    for (int units : kSizes) {
        if (units > 200)
            continue;
        SCOPED_TRACE(std::to_string(units) + " units");
        NetworkState net(units);
        for (int r = 0; r < units; ++r)
            for (int s = 0; s < units; ++s)
                net.Weights[r][s] = BandValue(3 * r + s);
        PanelCanvas canvas(kPatternPanelSize, kPatternPanelSize);
        WeightDrawOrder order;
        RandomSource random(5);
        ShuffleWeightOrder(order, random, units);
        WeightFrame(canvas, net, order);
        const int size = 200 / units;
        EXPECT_EQ(WeightCellSize(units), size);
        for (int s = 1; s <= units; ++s)
            for (int r = 1; r <= units; ++r) {
                const CanvasBox b = WeightCell(units, s, r);
                ASSERT_EQ(b.x2 - b.x1, size);
                ASSERT_GE(b.x1, 10);
                ASSERT_LE(b.x2, 210);
                ASSERT_GE(b.y1, 17);
                ASSERT_LE(b.y2, 217);
                EXPECT_EQ(Pixel(canvas.image(), (b.x1 + b.x2 - 1) / 2, (b.y1 + b.y2 - 1) / 2),
                          AsRgb(ValueRgb(net.Weights[r - 1][s - 1])))
                    << "sending " << s << ", receiving " << r;
            }
        // Nothing past the matrix.
        const int end = 10 + size * units;
        EXPECT_TRUE(PixelsNotOf(canvas.image(), kWhitePixel, QRect(end, 17, 220 - end, 200)).empty());
    }
}

TEST(SizedPanels, BeyondTwoHundredUnitsAPixelShowsTheMeanOfItsBlock) {
    // A checkerboard of strong weights: every single weight is navy or red, but
    // every block's mean is near zero, which is silver.
    const int units = 2048;
    NetworkState net(units);
    for (int r = 0; r < units; ++r)
        for (int s = 0; s < units; ++s)
            net.Weights[r][s] = (r + s) % 2 == 0 ? 0.95 : -0.95;
    PanelCanvas canvas(kPatternPanelSize, kPatternPanelSize);
    WeightFrame(canvas, net, WeightDrawOrder{});
    const QImage& image = canvas.image();
    EXPECT_TRUE(PixelsNotOf(image, AsRgb(value_scale::kSilver), QRect(10, 17, 200, 200)).empty());
    EXPECT_TRUE(PixelsNotOf(image, kWhitePixel, QRect(210, 17, 10, 200)).empty());

    // The title says that the cells are means.
    PanelCanvas means(kPatternPanelSize, kPatternPanelSize);
    PanelCanvas classic(kPatternPanelSize, kPatternPanelSize);
    PanelFrame(means, kWeightMeansTitle, kPatternPanelSize / 2 - 70);
    PanelFrame(classic, kWeightTitle, kPatternPanelSize / 2 - 70);
    const QRect title(0, 0, 220, 17);
    EXPECT_EQ(image.copy(title), means.image().copy(title));
    EXPECT_NE(image.copy(title), classic.image().copy(title));
}

}  // namespace
}  // namespace kelvane
