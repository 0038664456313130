/*
 * Checks where the unit circles sit and that each panel draws the right values in them. UnitCircle
 * gives the expected box of a unit, and ExpectCircles probes the rendered image at points derived
 * from that box. The two panels are drawn from one network whose target and activation patterns
 * differ, so a panel that read the wrong array would show wrong colours.
 */
#include "ui/panels/pattern_frames.h"

#include <gtest/gtest.h>

#include "tests/ui/panels/pixel_probe.h"
#include "ui/panels/panel_sizes.h"
#include "ui/panels/value_color.h"

namespace kelvane {
namespace {

using testing::AsRgb;
using testing::Box;
using testing::kBlackPixel;
using testing::kWhitePixel;
using testing::Pixel;
using testing::PixelsNotOf;

// Boxes are 16 pixels wide at a pitch of 20, with eight to a row. Unit 9 starts the second row, at
// y = 42 + 20 = 62; unit 40 is in column 7 and row 4 counted from 0, at x = 32 + 140 = 172 and y =
// 42 + 80 = 122.
TEST(UnitCircle, BoxesFollowTheEightByFiveGrid) {
    EXPECT_EQ(UnitCircle(1), (CanvasBox{32, 42, 48, 58}));
    EXPECT_EQ(UnitCircle(8), (CanvasBox{172, 42, 188, 58}));
    EXPECT_EQ(UnitCircle(9), (CanvasBox{32, 62, 48, 78}));
    EXPECT_EQ(UnitCircle(40), (CanvasBox{172, 122, 188, 138}));
}

// Values that give neighbouring units different colours, one of every band.
UnitValues Spread(double shift) {
    const double bandValues[] = {0.95, 0.75, 0.45, 0.0, -0.45, -0.75, -0.95};
    UnitValues values{};
    // With seven bands and eight units to a row, the unit below is one band further on (8 % 7 =
    // 1), so vertical neighbours differ too. The shift must not be negative, or the index could
    // be.
    for (int i = 0; i < kDefaultUnits; ++i)
        values[i] = bandValues[(i + static_cast<int>(shift)) % 7];
    return values;
}

// Each circle lies within its box, has a black outline touching the box's
// sides and is filled with its unit's colour; nothing else is drawn below the
// title.
void ExpectCircles(const QImage& image, const UnitValues& values) {
    testing::PixelSet allowed;
    for (int unit = 1; unit <= kDefaultUnits; ++unit) {
        SCOPED_TRACE(unit);
        const CanvasBox b = UnitCircle(unit);
        const int cx = (b.x1 + b.x2) / 2;
        const int cy = (b.y1 + b.y2) / 2;
        EXPECT_EQ(Pixel(image, cx, cy), AsRgb(ValueRgb(values[unit - 1])));
        EXPECT_EQ(Pixel(image, cx, b.y1), kBlackPixel);
        EXPECT_EQ(Pixel(image, b.x1, cy), kBlackPixel);
        // x2 and y2 are exclusive, so the last row of a box ending at 58 is 57.
        EXPECT_EQ(Pixel(image, cx, b.y2 - 1), kBlackPixel);
        EXPECT_EQ(Pixel(image, b.x2 - 1, cy), kBlackPixel);
        for (const auto& p : Box(b.x1, b.y1, b.x2, b.y2))
            allowed.insert(p);
    }
    // Starts at column 1 to leave out the black left edge line, and at row 25 to clear the title.
    const QRect belowTitle(1, 25, image.width() - 1, image.height() - 25);
    for (const auto& [x, y] : PixelsNotOf(image, kWhitePixel, belowTitle))
        EXPECT_TRUE(allowed.count({x, y})) << "drawn outside the circles at " << x << ',' << y;
}

TEST(PatternFrames, TargetPanelShowsTheTargetAndActivationPanelTheActivations) {
    NetworkState net;
    net.TargetPattern = Spread(0);
    // A shift of 3 puts every unit in another band than its target: unit 1 has 0.95 there and 0.0
    // here.
    net.Activation = Spread(3);

    PanelCanvas target(kPatternPanelSize, kPatternPanelSize);
    TestPatternFrame(target, net);
    ExpectCircles(target.image(), net.TargetPattern);

    PanelCanvas activation(kPatternPanelSize, kPatternPanelSize);
    ActivationFrame(activation, net);
    ExpectCircles(activation.image(), net.Activation);

    // Different titles above the same grid.
    EXPECT_NE(target.image().copy(0, 0, kPatternPanelSize, 25),
              activation.image().copy(0, 0, kPatternPanelSize, 25));
}

TEST(PatternFrames, OutlinesAreBlackWhateverPenWasSetBefore) {
    NetworkState net;
    PanelCanvas canvas(kPatternPanelSize, kPatternPanelSize);
    canvas.setPenColor(Qt::red);
    ActivationFrame(canvas, net);
    const CanvasBox b = UnitCircle(20);
    EXPECT_EQ(Pixel(canvas.image(), (b.x1 + b.x2) / 2, b.y1), kBlackPixel);
}

}  // namespace
}  // namespace kelvane
