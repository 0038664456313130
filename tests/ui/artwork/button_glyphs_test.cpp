// The Start and End glyphs: two 18 x 18 images on olive, the olive made
// transparent on the buttons, and a disabled image in grey and white.

#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <functional>
#include <set>
#include <string>

#include "ui/artwork/artwork.h"

namespace kelvane {
namespace {

// Checks each glyph as a double-width image, cut by Half() into the normal picture on the left and
// the disabled one on the right. The parameterised tests run once for each GlyphCase, drawing the
// glyph through its stored function and judging pixels largely by their difference from kOlive.
// One of them also passes the glyph through GlyphIcon() and compares the pixmap of each mode with
// the matching half. Two plain tests give GlyphIcon() an image built in place and a null one.
constexpr QRgb kOlive = qRgb(127, 127, 0);

struct GlyphCase {
    std::string name;
    std::function<QImage()> draw;
    // A colour the normal image must show: the tick's green, the door's navy frame.
    std::function<bool(QColor)> signature;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.name; }

// Index 0 copies columns 0 to 17 and index 1 columns 18 to 35. RGB32 pixels read back with alpha
// 255, which lets callers compare them directly with qRgb() values such as kOlive.
QImage Half(const QImage& glyph, int index) {
    return glyph.copy(index * kGlyphSide, 0, kGlyphSide, kGlyphSide)
        .convertToFormat(QImage::Format_RGB32);
}

// Forces alpha to 255 before asking the predicate, so it judges colour alone, whatever the image's
// format.
int Count(const QImage& image, const std::function<bool(QRgb)>& is) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += is(image.pixel(x, y) | 0xff000000u) ? 1 : 0;
    }
    return n;
}

class ButtonGlyphTest : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(ButtonGlyphTest, HoldsTwo18By18ImagesOnOlive) {
    const QImage glyph = GetParam().draw();
    ASSERT_EQ(glyph.size(), QSize(2 * kGlyphSide, kGlyphSide));
    // The platform takes the bottom-left pixel's colour as the transparent one.
    EXPECT_EQ(glyph.pixel(0, kGlyphSide - 1) | 0xff000000u, kOlive);
    for (int index = 0; index < 2; ++index) {
        const QImage image = Half(glyph, index);
        EXPECT_EQ(image.pixel(0, kGlyphSide - 1), kOlive) << "image " << index;
        // Out of 324 pixels, the figure must cover at least 30 and at most 18 * 18 * 3 / 4 = 243.
        const int figure = Count(image, [](QRgb c) { return c != kOlive; });
        EXPECT_GE(figure, 30) << "image " << index << " is nearly empty";
        EXPECT_LE(figure, kGlyphSide * kGlyphSide * 3 / 4) << "image " << index << " has no room";
    }
}

TEST_P(ButtonGlyphTest, NormalImageShowsItsFigureInColour) {
    const QImage normal = Half(GetParam().draw(), 0);
    EXPECT_GE(Count(normal, [&](QRgb c) { return c != kOlive && GetParam().signature(QColor(c)); }),
              8);
}

TEST_P(ButtonGlyphTest, DisabledImageIsTheFigureEmbossedInGreyAndWhite) {
    const QImage glyph = GetParam().draw();
    const QImage disabled = Half(glyph, 1);
    std::set<QRgb> colours;
    for (int y = 0; y < kGlyphSide; ++y) {
        for (int x = 0; x < kGlyphSide; ++x)
            colours.insert(disabled.pixel(x, y));
    }
    // Equal sets mean that each of the three colours occurs and no other does, so a blended edge
    // pixel would fail.
    EXPECT_EQ(colours, (std::set<QRgb>{kOlive, qRgb(128, 128, 128), qRgb(255, 255, 255)}));

    // Grey lies where the normal image has its figure, so the two images agree in shape.
    const QImage normal = Half(glyph, 0);
    for (int y = 0; y < kGlyphSide; ++y) {
        for (int x = 0; x < kGlyphSide; ++x) {
            // This runs one way only: a figure pixel with no grey over it passes.
            if (disabled.pixel(x, y) == qRgb(128, 128, 128)) {
                EXPECT_NE(normal.pixel(x, y), kOlive)
                    << "grey outside the figure at " << x << ", " << y;
            }
        }
    }
    // White shows one pixel down and to the right of grey, as light from the top left.
    for (int y = 0; y < kGlyphSide; ++y) {
        for (int x = 0; x < kGlyphSide; ++x) {
            if (disabled.pixel(x, y) == qRgb(255, 255, 255)) {
                // A white pixel in the first row or column would have no upper-left neighbour to
                // read, so the test stops there.
                ASSERT_GT(x, 0);
                ASSERT_GT(y, 0);
                // The neighbour may be grey or white, since only olive is refused.
                EXPECT_NE(disabled.pixel(x - 1, y - 1), kOlive) << "at " << x << ", " << y;
            }
        }
    }
}

TEST_P(ButtonGlyphTest, IsTheSameOnEveryCall) { EXPECT_EQ(GetParam().draw(), GetParam().draw()); }

TEST_P(ButtonGlyphTest, IconShowsTheOliveAsTransparentAndTheFigureOpaque) {
    const QImage glyph = GetParam().draw();
    const QIcon icon = GlyphIcon(glyph);
    ASSERT_FALSE(icon.isNull());
    const struct {
        QIcon::Mode mode;
        int index;
    } modes[] = {{QIcon::Normal, 0}, {QIcon::Disabled, 1}};
    for (const auto& m : modes) {
        const QImage shown = icon.pixmap(QSize(kGlyphSide, kGlyphSide), m.mode)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        // The loops read by glyph coordinates, so a pixmap of another size must stop the test
        // first.
        ASSERT_EQ(shown.size(), QSize(kGlyphSide, kGlyphSide));
        const QImage drawn = Half(glyph, m.index);
        for (int y = 0; y < kGlyphSide; ++y) {
            for (int x = 0; x < kGlyphSide; ++x) {
                const QRgb want = drawn.pixel(x, y);
                const QRgb got = shown.pixel(x, y);
                if (want == kOlive) {
                    ASSERT_EQ(qAlpha(got), 0) << "mode " << m.mode << " at " << x << ", " << y;
                } else {
                    // The disabled pixmap is the glyph's own, not one Qt greys out.
                    ASSERT_EQ(got, want) << "mode " << m.mode << " at " << x << ", " << y;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Glyphs, ButtonGlyphTest,
                         ::testing::Values(GlyphCase{"Start", StartGlyph,
                                                     [](QColor c) {
                                                         // Green must lead by 60: (0, 128, 0) passes, while
                                                         // the grey (128, 128, 128) fails because 128 is less
                                                         // than 188.
                                                         return c.green() >= 128 &&
                                                                c.green() >= c.red() + 60 &&
                                                                c.green() >= c.blue() + 60;
                                                     }},
                                           GlyphCase{"End", EndGlyph,
                                                     [](QColor c) {
                                                         // (0, 0, 128) passes; black fails on blue and white
                                                         // on red.
                                                         return c.red() <= 40 && c.green() <= 40 &&
                                                                c.blue() >= 100;
                                                     }}),
                         [](const auto& info) { return info.param.name; });

TEST(GlyphIcon, TakesTheTransparentColourFromTheBottomLeftPixel) {
    // A glyph on another background colour: that colour becomes transparent.
    QImage glyph(2 * kGlyphSide, kGlyphSide, QImage::Format_RGB32);
    // Both halves become magenta, the bottom-left pixel included, so an icon that took olive as
    // fixed would stay opaque at the corner.
    glyph.fill(qRgb(255, 0, 255));
    glyph.setPixel(5, 5, qRgb(0, 0, 0));
    const QImage shown = GlyphIcon(glyph)
                             .pixmap(QSize(kGlyphSide, kGlyphSide))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(shown.pixel(0, kGlyphSide - 1)), 0);
    EXPECT_EQ(shown.pixel(5, 5), qRgb(0, 0, 0));
}

TEST(GlyphIcon, OfANullImageIsNull) { EXPECT_TRUE(GlyphIcon(QImage()).isNull()); }

}  // namespace
}  // namespace kelvane
