/*
 * Draws on small canvases and compares the pixels left in the picture with pixels worked out from
 * the arguments of the call. Each drawing test chooses colours that tell outline, filling and
 * untouched ground apart, draws, and then either gathers all pixels of one colour into a set or
 * looks at single telling pixels. Settings and the pen position live in the canvas between calls,
 * so a line starts where the last move or line ended, and tables of cases take a new canvas for
 * each case. Coordinates at the ends of the int range appear in the clipping tests, where a plain
 * sum or difference of them would overflow.
 */
#include "ui/panels/panel_canvas.h"

#include <climits>
#include <cstdlib>
#include <deque>
#include <vector>

#include <gtest/gtest.h>
#include <QFontMetrics>

#include "tests/ui/panels/pixel_probe.h"

namespace kelvane {
namespace {

using testing::Box;
using testing::kBlackPixel;
using testing::kWhitePixel;
using testing::Pixel;
using testing::PixelSet;
using testing::PixelsNotOf;
using testing::PixelsOf;

// Neither colour is the white of a new picture or the black of its first pen, so a pixel tells
// which setting drew it. Alpha is 0xff because QImage reads an RGB32 pixel back as opaque.
constexpr QRgb kPenPixel = 0xffff0000u;    // red
constexpr QRgb kBrushPixel = 0xff00ff00u;  // green

// GoogleTest builds this anew for each test, so no pixels or settings pass from one test to the
// next. Canvases a test makes for itself start with a black pen and a white brush and must be
// given these colours again.
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() {
        canvas.setPenColor(QColor::fromRgb(kPenPixel));
        canvas.setBrushColor(QColor::fromRgb(kBrushPixel));
    }
    const QImage& image() const { return canvas.image(); }

    PanelCanvas canvas{40, 30};
};

TEST(PanelCanvasStart, IsAWhitePictureWithTheToolkitsFreshSettings) {
    const PanelCanvas canvas(220, 220);
    EXPECT_EQ(canvas.image().size(), QSize(220, 220));
    EXPECT_EQ(canvas.image().format(), QImage::Format_RGB32);
    // 96 dots per inch is 96 / 0.0254 = 3779.5 dots per metre, which rounds to 3780.
    EXPECT_EQ(canvas.image().dotsPerMeterX(), 3780);
    EXPECT_EQ(canvas.image().dotsPerMeterY(), 3780);
    EXPECT_TRUE(PixelsNotOf(canvas.image(), kWhitePixel).empty());
    EXPECT_EQ(canvas.penColor(), QColor(Qt::black));
    EXPECT_EQ(canvas.penWidth(), 1);
    EXPECT_EQ(canvas.brushColor(), QColor(Qt::white));
    EXPECT_EQ(canvas.penPosition(), QPoint(0, 0));
    EXPECT_EQ(canvas.windowOuterSize(), QSize(734, 694));
}

TEST(PanelCanvasStart, FontSizesArePixelsAt96PerInch) {
    // Pixels are points * 96 / 72, rounded to nearest: 10 points give 13.33 and so 13, 11 give
    // 14.67 and so 15. The 11-point case would fail if the fraction were cut off.
    EXPECT_EQ(PanelCanvas::PointsToPixels(9), 12);
    EXPECT_EQ(PanelCanvas::PointsToPixels(10), 13);
    EXPECT_EQ(PanelCanvas::PointsToPixels(11), 15);
    EXPECT_EQ(PanelCanvas::PointsToPixels(12), 16);
    PanelCanvas canvas(10, 10);
    canvas.setFont(QStringLiteral("Times New Roman"), 11, true, Qt::blue);
    EXPECT_EQ(canvas.font().pixelSize(), 15);
    EXPECT_TRUE(canvas.font().bold());
    EXPECT_EQ(canvas.fontColor(), QColor(Qt::blue));
}

struct BoxCase {
    const char* label;
    int x1, y1, x2, y2;
    // The box the drawing must fill: columns left..right-1, rows top..bottom-1.
    int left, top, right, bottom;
};

TEST_F(CanvasTest, RectangleExcludesRightAndBottomAndOutlinesItsEdge) {
    // In the last case x1 equals x2, so the box has no columns although it spans four rows; the
    // expected box 0, 0, 0, 0 stands for no pixels at all.
    const BoxCase cases[] = {
        {"plain", 2, 3, 7, 9, 2, 3, 7, 9},     {"corners given reversed", 7, 9, 2, 3, 2, 3, 7, 9},
        {"one pixel", 5, 5, 6, 6, 5, 5, 6, 6}, {"two by two", 5, 5, 7, 7, 5, 5, 7, 7},
        {"empty", 5, 5, 5, 9, 0, 0, 0, 0},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The sets below are gathered from the whole picture, so shapes left by earlier cases
        // would be counted too.
        PanelCanvas fresh(40, 30);
        fresh.setPenColor(QColor::fromRgb(kPenPixel));
        fresh.setBrushColor(QColor::fromRgb(kBrushPixel));
        fresh.rectangle(c.x1, c.y1, c.x2, c.y2);
        // Brush shows only where more than two columns and two rows leave room between the
        // outlines. The plain case keeps columns 3 to 5 and rows 4 to 7, 12 of its 30 pixels; two
        // by two is all pen.
        const PixelSet inside = c.right > c.left + 2 && c.bottom > c.top + 2
                                    ? Box(c.left + 1, c.top + 1, c.right - 1, c.bottom - 1)
                                    : PixelSet{};
        PixelSet outline = Box(c.left, c.top, c.right, c.bottom);
        for (const auto& p : inside)
            outline.erase(p);
        EXPECT_EQ(PixelsOf(fresh.image(), kPenPixel), outline);
        EXPECT_EQ(PixelsOf(fresh.image(), kBrushPixel), inside);
    }
}

TEST_F(CanvasTest, RectangleIsClippedToThePanel) {
    canvas.rectangle(-5, -5, 10, 10);
    // The outline's top and left sides lie off the panel.
    PixelSet outline = Box(0, 9, 10, 10);
    for (const auto& p : Box(9, 0, 10, 10))
        outline.insert(p);
    EXPECT_EQ(PixelsOf(image(), kPenPixel), outline);
    EXPECT_EQ(PixelsOf(image(), kBrushPixel), Box(0, 0, 9, 9));

    // All four sides now lie far off the panel, so the brush must cover everything, including the
    // outline drawn above.
    canvas.rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_TRUE(PixelsNotOf(image(), kBrushPixel).empty());
}

// An ellipse stays within its box, touches the middle of each side, is filled
// at its centre, is symmetric, and its outline closes: from the centre, the
// inside reaches no pixel outside the box.
TEST_F(CanvasTest, EllipseStaysInItsBoxWithAClosedOutline) {
    const BoxCase cases[] = {
        {"unit circle", 32, 42, 48, 58, 32, 42, 48, 58},
        {"narrow", 3, 2, 8, 27, 3, 2, 8, 27},
        {"flat", 1, 10, 39, 15, 1, 10, 39, 15},
        {"reversed", 30, 25, 10, 5, 10, 5, 30, 25},
        {"three pixels", 17, 17, 20, 20, 17, 17, 20, 20},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.label);
        PanelCanvas fresh(60, 60);
        fresh.setPenColor(QColor::fromRgb(kPenPixel));
        fresh.setBrushColor(QColor::fromRgb(kBrushPixel));
        fresh.ellipse(c.x1, c.y1, c.x2, c.y2);
        const QImage& img = fresh.image();
        const PixelSet box = Box(c.left, c.top, c.right, c.bottom);
        for (const auto& p : PixelsNotOf(img, kWhitePixel))
            EXPECT_TRUE(box.count(p)) << "outside the box: " << p.first << ',' << p.second;

        // With an even size there are two middle columns and this takes the right-hand one: 32 to
        // 48 gives 40, next to 39. With an odd size it is the exact middle.
        const int midX = (c.left + c.right) / 2;
        const int midY = (c.top + c.bottom) / 2;
        EXPECT_EQ(Pixel(img, midX, midY), kBrushPixel);
        EXPECT_EQ(Pixel(img, midX, c.top), kPenPixel);
        EXPECT_EQ(Pixel(img, midX, c.bottom - 1), kPenPixel);
        EXPECT_EQ(Pixel(img, c.left, midY), kPenPixel);
        EXPECT_EQ(Pixel(img, c.right - 1, midY), kPenPixel);

        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x) {
                // Mirrors a pixel within the half-open box: for 32 to 48, column 32 pairs with 47.
                // Without the -1 it would pair with 48, which is outside.
                const int mx = c.left + c.right - 1 - x;
                const int my = c.top + c.bottom - 1 - y;
                ASSERT_EQ(Pixel(img, x, y), Pixel(img, mx, y)) << x << ',' << y;
                ASSERT_EQ(Pixel(img, x, y), Pixel(img, x, my)) << x << ',' << y;
            }

        // Flood fill from the centre. It spreads to the four side neighbours only, so an outline
        // whose pixels touch just at their corners still counts as closed.
        std::deque<std::pair<int, int>> open{{midX, midY}};
        PixelSet reached;
        while (!open.empty()) {
            const auto [x, y] = open.front();
            open.pop_front();
            // Must come before the pixel is read, since a leak could carry the search off the
            // picture.
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
                continue;
            // Pen pixels stop the search, and a failed insert means the pixel was visited already;
            // without that the queue would never empty.
            if (Pixel(img, x, y) == kPenPixel || !reached.insert({x, y}).second)
                continue;
            ASSERT_TRUE(box.count({x, y})) << "the outline leaks at " << x << ',' << y;
            open.insert(open.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
        }
    }
}

TEST_F(CanvasTest, EllipseIsClippedToThePanel) {
    // The centre falls on the panel's top left corner, so one quarter shows. Row 0 runs through
    // the middle, where column 19 is the last inside the box.
    canvas.ellipse(-20, -20, 20, 20);
    EXPECT_EQ(Pixel(image(), 0, 0), kBrushPixel);
    EXPECT_EQ(Pixel(image(), 19, 0), kPenPixel);
    EXPECT_EQ(Pixel(image(), 20, 0), kWhitePixel);
    canvas.ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // no overflow, no hang
    EXPECT_EQ(Pixel(image(), 20, 15), kBrushPixel);
}

struct LineCase {
    const char* label;
    int x0, y0, x1, y1;
};

// A 1-pixel line is one pixel per step along its longer axis: the start
// included, the end excluded, each pixel on the exact line to within half a
// pixel across it.
TEST_F(CanvasTest, LineToDrawsTheStartAndNotTheEnd) {
    const LineCase cases[] = {
        {"right", 2, 5, 8, 5},    {"left", 8, 5, 2, 5},     {"down", 5, 2, 5, 9},
        {"up", 5, 9, 5, 2},       {"diagonal", 1, 1, 6, 6}, {"anti-diagonal", 6, 1, 1, 6},
        {"shallow", 0, 0, 13, 4}, {"steep", 20, 25, 23, 3}, {"single step", 3, 3, 4, 3},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.label);
        PanelCanvas fresh(40, 30);
        fresh.setPenColor(QColor::fromRgb(kPenPixel));
        fresh.moveTo(c.x0, c.y0);
        EXPECT_TRUE(PixelsNotOf(fresh.image(), kWhitePixel).empty()) << "move-to drew";
        fresh.lineTo(c.x1, c.y1);
        EXPECT_EQ(fresh.penPosition(), QPoint(c.x1, c.y1));

        const PixelSet drawn = PixelsOf(fresh.image(), kPenPixel);
        const int dx = c.x1 - c.x0;
        const int dy = c.y1 - c.y0;
        // No case has equal ends, so this is at least 1 and the division below is defined.
        const int steps = std::max(std::abs(dx), std::abs(dy));
        EXPECT_EQ(drawn.size(), static_cast<std::size_t>(steps));
        EXPECT_TRUE(drawn.count({c.x0, c.y0}));
        EXPECT_FALSE(drawn.count({c.x1, c.y1}));
        // The distance is measured along the shorter axis. In the shallow case, 13 across and 4
        // down, column 6 should be at row 1.85: row 2 gives |13*2 - 4*6| / 13 = 0.15 and passes,
        // row 1 gives 0.85 and fails.
        for (const auto& [x, y] : drawn) {
            // Distance across the line, in units of the longer axis.
            const double across = std::abs(static_cast<double>(dx) * (y - c.y0) -
                                           static_cast<double>(dy) * (x - c.x0)) /
                                  steps;
            EXPECT_LE(across, 0.5) << x << ',' << y;
        }
    }
}

// Each line leaves out its end, which the next one draws as its start; the last stops short of (2,
// 2), drawn by the first. The lines of 6, 4, 6 and 4 pixels make up the 20 of the frame.
TEST_F(CanvasTest, LinesJoinedEndToStartDrawEveryPixelOnce) {
    canvas.moveTo(2, 2);
    canvas.lineTo(8, 2);
    canvas.lineTo(8, 6);
    canvas.lineTo(2, 6);
    canvas.lineTo(2, 2);
    PixelSet frame = Box(2, 2, 9, 7);
    for (const auto& p : Box(3, 3, 8, 6))
        frame.erase(p);
    EXPECT_EQ(PixelsOf(image(), kPenPixel), frame);

    canvas.lineTo(2, 2);  // to where it stands: nothing
    EXPECT_EQ(PixelsOf(image(), kPenPixel), frame);
}

TEST_F(CanvasTest, LinesAreClippedNotWrapped) {
    canvas.moveTo(INT_MIN, 10);
    canvas.lineTo(INT_MAX, 10);
    EXPECT_EQ(PixelsOf(image(), kPenPixel), Box(0, 10, 40, 11));

    // This canvas keeps its first pen, hence the black pixels. The start at row 20 is included, so
    // rows 0 to 20 are drawn.
    PanelCanvas other(40, 30);
    other.moveTo(5, 20);
    other.lineTo(5, INT_MIN);
    EXPECT_EQ(PixelsOf(other.image(), kBlackPixel), Box(5, 0, 6, 21));
}

TEST_F(CanvasTest, WideLineCoversThePenWidthAndBothEnds) {
    canvas.setPenWidth(4);
    canvas.moveTo(10, 12);
    canvas.lineTo(30, 12);
    // A reference to the canvas's own picture, so the narrow line drawn further down appears in it
    // as well.
    const QImage& img = image();
    // Across the middle: exactly four rows.
    PixelSet column;
    for (int y = 0; y < img.height(); ++y)
        if (Pixel(img, 20, y) == kPenPixel)
            column.emplace(20, y);
    // A pen of even width has no middle row: 4 pixels around row 12 are rows 10 to 13, two above
    // and one below.
    EXPECT_EQ(column, Box(20, 10, 21, 14));
    EXPECT_EQ(Pixel(img, 10, 12), kPenPixel);
    // Unlike a 1-pixel line, a wide one covers its end point.
    EXPECT_EQ(Pixel(img, 30, 12), kPenPixel);
    // Round ends reach two pixels beyond the end points at most.
    for (const auto& [x, y] : PixelsOf(img, kPenPixel))
        EXPECT_TRUE(x >= 8 && x <= 31) << x;

    canvas.setPenWidth(1);
    canvas.moveTo(0, 25);
    canvas.lineTo(5, 25);
    // Only rows 20 to 29 are searched, which leaves out the wide line above them. The end at
    // column 5 is excluded again once the pen is back to one pixel.
    EXPECT_EQ(PixelsOf(img, kPenPixel, QRect(0, 20, 40, 10)), Box(0, 25, 5, 26));
}

TEST_F(CanvasTest, WideLineToAFarPointShowsOnlyItsVisiblePart) {
    canvas.setPenWidth(4);
    canvas.moveTo(10, 20);
    canvas.lineTo(17, INT_MIN);  // nearly straight up, out of the panel
    const PixelSet drawn = PixelsOf(image(), kPenPixel);
    EXPECT_TRUE(drawn.count({10, 0}));
    EXPECT_TRUE(drawn.count({10, 20}));
    // Over the few visible rows the drift towards column 17 is far less than a pixel, so the line
    // keeps to the columns of a vertical one, 8 to 11. Its round end reaches row 21 at most.
    for (const auto& [x, y] : drawn) {
        EXPECT_LE(y, 21);
        EXPECT_TRUE(x >= 8 && x <= 11) << x;
    }
}

TEST_F(CanvasTest, TextSitsInBrushFilledCellsFromItsTopLeftCorner) {
    PanelCanvas text(120, 40);
    text.setBrushColor(QColor::fromRgb(kBrushPixel));
    text.setFont(QStringLiteral("Times New Roman"), 11, true, Qt::black);
    text.textOut(7, 4, QStringLiteral("Hello"));
    // Measured against the picture itself, so that the metrics use its resolution.
    const QFontMetrics metrics(text.font(), &text.image());
    const int width = metrics.horizontalAdvance(QStringLiteral("Hello"));
    const int height = metrics.height();
    // Guards the comparison below, which would show little if the font gave a tiny or empty cell.
    ASSERT_GT(width, 20);
    ASSERT_GT(height, 12);

    const PixelSet cell = Box(7, 4, 7 + width, 4 + height);
    const PixelSet changed = PixelsNotOf(text.image(), kWhitePixel);
    // Glyph edges blend black with the green brush and so are never white; the changed pixels are
    // therefore the whole cell and nothing beyond it.
    EXPECT_EQ(changed, cell);
    // Glyphs in the font colour, on the brush.
    EXPECT_EQ(Pixel(text.image(), 7, 4), kBrushPixel);
    EXPECT_FALSE(PixelsOf(text.image(), kBlackPixel).empty());
    EXPECT_FALSE(PixelsOf(text.image(), kBrushPixel).empty());
}

TEST_F(CanvasTest, TextIsClippedToThePanel) {
    canvas.setFont(QStringLiteral("Times New Roman"), 11, false, Qt::black);
    canvas.textOut(-3, -5, QStringLiteral("clipped"));
    EXPECT_EQ(Pixel(image(), 0, 0), kBrushPixel);
    // Adding a text's width or height to these positions would overflow an int; wrapped round, the
    // cells could land on the panel.
    canvas.textOut(INT_MAX, INT_MAX, QStringLiteral("gone"));
    canvas.textOut(INT_MIN, INT_MIN, QStringLiteral("gone"));
    EXPECT_EQ(Pixel(image(), 39, 29), kWhitePixel);
}

// Colours are set once, in the fixture, and must serve the rectangle, the ellipse and the line
// alike. The pixels checked are the ellipse's top and centre and the last one before the line's
// end.
TEST_F(CanvasTest, SettingsHoldFromOneCallToTheNext) {
    canvas.rectangle(0, 0, 5, 5);
    canvas.ellipse(10, 0, 20, 10);
    canvas.moveTo(0, 20);
    canvas.lineTo(30, 20);
    EXPECT_EQ(Pixel(image(), 15, 0), kPenPixel);
    EXPECT_EQ(Pixel(image(), 15, 5), kBrushPixel);
    EXPECT_EQ(Pixel(image(), 29, 20), kPenPixel);
}

}  // namespace
}  // namespace kelvane
