/*
 * Draws panels onto a PanelCanvas and reads the pixels back to check the frame they share: a white
 * ground, a black line along the top row and left column, and a title at a known column. The
 * fixture builds one small network and draw order, and Cases() pairs each drawing function with
 * its canvas size and title position. The canvas is dirtied before drawing, so a panel that leaned
 * on earlier canvas state would fail. The plain tests call PanelFrame directly, for clearing and
 * for the pen, brush and font it leaves behind.
 */
#include "ui/panels/panel_frame.h"

#include <functional>

#include <gtest/gtest.h>

#include "model/initialisation.h"
#include "tests/ui/panels/pixel_probe.h"
#include "ui/panels/accessibility_chart.h"
#include "ui/panels/panel_sizes.h"
#include "ui/panels/pattern_frames.h"
#include "ui/panels/weight_frame.h"
#include "tests/support/default_parameters.h"

namespace kelvane {
namespace {

using testing::AsRgb;
using testing::Box;
using testing::kBlackPixel;
using testing::kWhitePixel;
using testing::Pixel;
using testing::PixelSet;
using testing::PixelsOf;

// The black line along row 0 and column 0, and no other black pixel on the
// last row or column.
void ExpectTopAndLeftEdgesOnly(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    PixelSet edges = Box(0, 0, w, 1);
    for (const auto& p : Box(0, 0, 1, h))
        edges.insert(p);
    PixelSet farEdges = Box(0, h - 1, w, h);
    for (const auto& p : Box(w - 1, 0, w, h))
        farEdges.insert(p);
    PixelSet black = PixelsOf(image, kBlackPixel);
    for (const auto& p : edges)
        EXPECT_TRUE(black.count(p)) << "no edge line at " << p.first << ',' << p.second;
    for (const auto& p : farEdges) {
        // The corners (w - 1, 0) and (0, h - 1) lie on a far edge and on a drawn line alike, so
        // they are left out here and stay black.
        if (!edges.count(p)) {
            EXPECT_EQ(Pixel(image, p.first, p.second), kWhitePixel)
                << "far edge drawn at " << p.first << ',' << p.second;
        }
    }
}

// The leftmost column that the title marks, searched in the rows above
// everything else that a panel draws.
int TitleStart(const QImage& image) {
    // Column 0 and rows 0 and 1 are skipped so that the edge lines are not taken for the title.
    // Going column by column makes the first hit the leftmost one. A blank title strip gives -1,
    // which fails the caller's lower bound.
    for (int x = 1; x < image.width(); ++x)
        for (int y = 2; y <= 15; ++y)
            if (Pixel(image, x, y) != kWhitePixel)
                return x;
    return -1;
}

struct PanelCase {
    const char* label;
    int width;
    int height;
    int titleX;
    std::function<void(PanelCanvas&)> draw;
};

class PanelDrawings : public ::testing::Test {
protected:
    PanelDrawings() {
        RandomSource random(7);
        InitialiseNetwork(net, kDefaultModel, random);
        // Cell numbers in a draw order run from 1 to kWeightCells, not from 0.
        for (int k = 0; k < kWeightCells; ++k)
            order.order[k] = k + 1;
    }

    // The lambdas capture this and draw the fixture's net and order, so the cases must not outlive
    // the fixture.
    std::vector<PanelCase> Cases() const {
        return {
            {"target", kPatternPanelSize, kPatternPanelSize, 60,
             [this](PanelCanvas& c) {
                 TestPatternFrame(c, net);
             }},
            {"activation", kPatternPanelSize, kPatternPanelSize, 60,
             [this](PanelCanvas& c) {
                 ActivationFrame(c, net);
             }},
            {"weights", kPatternPanelSize, kPatternPanelSize, 40,
             [this](PanelCanvas& c) {
                 WeightFrame(c, net, order);
             }},
            {"chart", kChartWidth, kChartHeight, 155,
             [](PanelCanvas& c) {
                 AccessibilityFrame(c);
             }},
        };
    }

    NetworkState net;
    WeightDrawOrder order;
};

TEST_F(PanelDrawings, EachShowsTopAndLeftEdgesAndItsTitleAtTitleX) {
    for (const PanelCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        PanelCanvas canvas(c.width, c.height);
        // Something to clear, including black far edges, and settings that
        // the drawing must not rely on.
        canvas.setBrushColor(Qt::red);
        canvas.rectangle(0, 0, c.width, c.height);
        canvas.setPenColor(Qt::green);
        canvas.setFont(QStringLiteral("Liberation Mono"), 30, false, Qt::green);
        c.draw(canvas);
        ExpectTopAndLeftEdgesOnly(canvas.image());
        const int start = TitleStart(canvas.image());
        EXPECT_GE(start, c.titleX);
        // A glyph may begin a little to the right of its drawing position, so for titleX 60 the
        // columns 60 to 62 pass.
        EXPECT_LE(start, c.titleX + 2);
        // One exact navy pixel in rows 2 to 15 is enough, since smoothed glyph edges may blend
        // into other colours.
        EXPECT_FALSE(PixelsOf(canvas.image(), AsRgb(kTitleColor), QRect(0, 2, c.width, 14)).empty())
            << "no pixel of the title in navy";
        EXPECT_EQ(canvas.penWidth(), 1);
    }
}

TEST(PanelFrame, ClearsToWhiteWhateverTheWindowSize) {
    // The sizes lie below, at, just above and far above the panel's own size.
    const QSize windows[] = {{734, 694}, {221, 221}, {220, 220}, {100, 50}, {1, 1}, {5000, 4000}};
    for (const QSize window : windows) {
        SCOPED_TRACE(window.width());
        PanelCanvas canvas(kPatternPanelSize, kPatternPanelSize);
        canvas.setBrushColor(Qt::red);
        canvas.rectangle(0, 0, kPatternPanelSize, kPatternPanelSize);
        canvas.setWindowOuterSize(window);
        PanelFrame(canvas, QString(), 60);
        ExpectTopAndLeftEdgesOnly(canvas.image());
        // With an empty title, everything off row 0 and column 0 must be white, so the two sets
        // have to match exactly.
        PixelSet expected = Box(1, 1, kPatternPanelSize, kPatternPanelSize);
        EXPECT_EQ(PixelsOf(canvas.image(), kWhitePixel), expected);
    }
}

TEST(PanelFrame, LeavesBlackPenWhiteBrushAndTheTitleFont) {
    PanelCanvas canvas(kChartWidth, kChartHeight);
    PanelFrame(canvas, kChartTitle, 155);
    EXPECT_EQ(canvas.penColor(), QColor(Qt::black));
    EXPECT_EQ(canvas.brushColor(), QColor(Qt::white));
    EXPECT_EQ(canvas.fontName(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(canvas.fontSize(), 11);
    EXPECT_TRUE(canvas.fontBold());
    // Written as numbers rather than as kTitleColor, so a changed constant shows up here.
    EXPECT_EQ(canvas.fontColor(), QColor(0, 0, 128));
}

}  // namespace
}  // namespace kelvane
