/*
 * Draws the 40 by 40 weight matrix and checks position, colour and extent of its squares. The
 * fixture fills the weights with a pattern of bands and prepares an ascending and a shuffled draw
 * order; Draw renders either on a fresh canvas, so the images can be compared. WeightSquare
 * supplies the expected places, and the order may affect only the sequence of drawing, not the
 * result.
 */
#include "ui/panels/weight_frame.h"

#include <gtest/gtest.h>

#include "model/initialisation.h"
#include "tests/ui/panels/pixel_probe.h"
#include "ui/panels/panel_sizes.h"
#include "ui/panels/value_color.h"
#include "tests/support/default_parameters.h"

namespace kelvane {
namespace {

using namespace value_scale;

using testing::AsRgb;
using testing::kWhitePixel;
using testing::PixelsNotOf;
using testing::PixelsOf;

// The first argument is the sending unit and sets the row; the second is the receiving unit and
// sets the column. With squares of 5 pixels, WeightSquare(1, 40) starts at x = 10 + 39 * 5 = 205
// and stays at y = 17.
TEST(WeightSquare, CornersOfTheMatrix) {
    EXPECT_EQ(WeightSquare(1, 1), (CanvasBox{10, 17, 15, 22}));
    EXPECT_EQ(WeightSquare(1, 40), (CanvasBox{205, 17, 210, 22}));
    EXPECT_EQ(WeightSquare(40, 1), (CanvasBox{10, 212, 15, 217}));
    EXPECT_EQ(WeightSquare(40, 40), (CanvasBox{205, 212, 210, 217}));
}

class WeightFrameTest : public ::testing::Test {
protected:
    WeightFrameTest() {
        // Every band, arranged so that a transposed or shifted matrix would show.
        const double bandValues[] = {0.95, 0.75, 0.45, 0.1, -0.45, -0.75, -0.95};
        // Swapping r and s changes the band unless they differ by a multiple of 7: r = 0, s = 1
        // gives 0.75, but r = 1, s = 0 gives 0.1.
        for (int r = 0; r < kDefaultUnits; ++r)
            for (int s = 0; s < kDefaultUnits; ++s)
                net.Weights[r][s] = r == s ? 0.0 : bandValues[(3 * r + s) % 7];
        for (int k = 0; k < kWeightCells; ++k)
            ascending.order[k] = k + 1;
        RandomSource random(3);
        ShuffleWeightOrder(shuffled, random);
    }

    QImage Draw(const WeightDrawOrder& order) {
        PanelCanvas canvas(kPatternPanelSize, kPatternPanelSize);
        WeightFrame(canvas, net, order);
        return canvas.image();
    }

    NetworkState net;
    WeightDrawOrder ascending;
    WeightDrawOrder shuffled;
};

TEST_F(WeightFrameTest, EverySquareIsSolidInItsWeightsColour) {
    const QImage image = Draw(shuffled);
    for (int s = 1; s <= kDefaultUnits; ++s)
        for (int r = 1; r <= kDefaultUnits; ++r) {
            const CanvasBox b = WeightSquare(s, r);
            // Weights is indexed by receiver first and from 0, whereas WeightSquare takes the
            // sender first and counts from 1.
            const QRgb color = AsRgb(ValueRgb(net.Weights[r - 1][s - 1]));
            ASSERT_TRUE(PixelsNotOf(image, color, QRect(b.x1, b.y1, 5, 5)).empty())
                << "from unit " << s << " to unit " << r;
        }
    // Nothing spills out of the matrix's block into the white around it.
    EXPECT_TRUE(PixelsNotOf(image, kWhitePixel, QRect(1, 217, 219, 3)).empty());
    // The side strips begin at row 25, below the title, and at column 1, past the black edge line.
    EXPECT_TRUE(PixelsNotOf(image, kWhitePixel, QRect(1, 25, 9, 195)).empty());
    EXPECT_TRUE(PixelsNotOf(image, kWhitePixel, QRect(210, 25, 10, 195)).empty());
}

TEST_F(WeightFrameTest, TheOrderDoesNotChangeThePicture) {
    // The squares do not overlap, so the last one drawn cannot cover another.
    EXPECT_EQ(Draw(ascending), Draw(shuffled));
}

TEST(WeightFrame, SelfWeightsOfAStartedNetworkAreSilver) {
    RandomSource random(11);
    WeightDrawOrder order;
    ShuffleWeightOrder(order, random);
    NetworkState net;
    // The shuffle has already drawn from this generator, so the weights come from the later part
    // of its stream.
    InitialiseNetwork(net, kDefaultModel, random);
    PanelCanvas canvas(kPatternPanelSize, kPatternPanelSize);
    WeightFrame(canvas, net, order);
    for (int u = 1; u <= kDefaultUnits; ++u) {
        // Equal sender and receiver give the diagonal, which runs from (10, 17) for unit 1 to
        // (205, 212) for unit 40.
        const CanvasBox b = WeightSquare(u, u);
        EXPECT_TRUE(PixelsNotOf(canvas.image(), AsRgb(kSilver), QRect(b.x1, b.y1, 5, 5)).empty())
            << u;
    }
}

TEST(WeightFrame, AnOrderNeverShuffledDrawsOnlyTheFrame) {
    NetworkState net;
    // An order that ShuffleWeightOrder has not filled must be accepted, and must leave no silver
    // square behind.
    const WeightDrawOrder unbuilt;
    PanelCanvas canvas(kPatternPanelSize, kPatternPanelSize);
    WeightFrame(canvas, net, unbuilt);
    EXPECT_TRUE(PixelsOf(canvas.image(), AsRgb(kSilver)).empty());
}

}  // namespace
}  // namespace kelvane
