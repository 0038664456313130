// Posterising: a palette that keeps what few colours a picture has, and a
// mapping that sends each pixel to its nearest palette colour.

#include <gtest/gtest.h>

#include <QImage>

#include <set>

#include "ui/artwork/palette_reduction.h"

namespace kelvane {
namespace {

// Runs MedianCutPalette() and MapToPalette() on small pictures built in place. The first test
// chains them, the palette from one going into the other, and expects the picture back unchanged.
// The rest try the limit on palette size, the choice of nearest colour and the handling of alpha
// separately.
TEST(MedianCutPalette, KeepsEveryColourOfAPictureWithFewerColoursThanAllowed) {
    QImage picture(8, 8, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(10, 20, 30), qRgb(200, 100, 0), qRgb(250, 250, 250)};
    // The index equals x * (y + 1) % 3, so row 0 alone gives 0, 1, 2 and all three colours occur.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, colours[(x * y + x) % 3]);
    }
    const QList<QRgb> palette = MedianCutPalette(picture, 16);
    // Compared as sets, so the order of the palette does not matter.
    EXPECT_EQ(std::set<QRgb>(palette.begin(), palette.end()),
              std::set<QRgb>(std::begin(colours), std::end(colours)));

    const QImage indexed = MapToPalette(picture, palette);
    ASSERT_EQ(indexed.format(), QImage::Format_Indexed8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(indexed.pixel(x, y), picture.pixel(x, y));
    }
}

TEST(MedianCutPalette, GivesNoMoreColoursThanAsked) {
    QImage ramp(256, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y) {
        // Red equals x, so there are 256 distinct colours to reduce.
        for (int x = 0; x < 256; ++x)
            ramp.setPixel(x, y, qRgb(x, 255 - x, (x * 7) % 256));
    }
    const QList<QRgb> palette = MedianCutPalette(ramp, 12);
    EXPECT_LE(palette.size(), 12);
    EXPECT_GE(palette.size(), 10);
}

TEST(MapToPalette, SendsEachPixelToTheNearestColour) {
    const QList<QRgb> palette = {qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(255, 255, 255)};
    QImage picture(3, 1, QImage::Format_RGB32);
    // Squared distance to black is 900 + 1600 + 400 = 2900, to the grey 29012, so index 0 is
    // expected.
    picture.setPixel(0, 0, qRgb(30, 40, 20));
    picture.setPixel(1, 0, qRgb(150, 120, 140));
    picture.setPixel(2, 0, qRgb(230, 240, 250));
    const QImage indexed = MapToPalette(picture, palette);
    EXPECT_EQ(indexed.pixelIndex(0, 0), 0);
    EXPECT_EQ(indexed.pixelIndex(1, 0), 1);
    EXPECT_EQ(indexed.pixelIndex(2, 0), 2);
}

TEST(MapToPalette, SendsMostlyTransparentPixelsToTheTransparentEntry) {
    // By colour alone the first pixel would go to blue at index 2; its alpha of 100 sends it to
    // index 1 instead.
    const QList<QRgb> palette = {qRgb(255, 0, 0), qRgba(0, 0, 0, 0), qRgb(0, 0, 255)};
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 0, 250, 100));  // faint blue: transparent
    picture.setPixel(1, 0, qRgba(250, 0, 0, 200));  // mostly opaque red: red
    picture.setPixel(2, 0, qRgba(0, 0, 0, 0));
    const QImage indexed = MapToPalette(picture, palette);
    EXPECT_EQ(indexed.pixelIndex(0, 0), 1);
    EXPECT_EQ(indexed.pixelIndex(1, 0), 0);
    EXPECT_EQ(indexed.pixelIndex(2, 0), 1);
}

}  // namespace
}  // namespace kelvane
