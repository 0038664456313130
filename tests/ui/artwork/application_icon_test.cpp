// The application icon: 32 x 32 in 16 colours, a shape on a transparent ground,
// in the program's colours.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <set>

#include "ui/artwork/artwork.h"

namespace kelvane {
namespace {

// Calls ApplicationIcon() afresh in each test, so nothing passes from one to the next. Three tests
// walk the whole image and judge its palette indices, its alpha and the set of colours found, and
// the last compares two separate calls.
TEST(ApplicationIcon, Is32By32In16Colours) {
    const QImage icon = ApplicationIcon();
    EXPECT_EQ(icon.size(), QSize(32, 32));
    // Asserted, not expected: pixelIndex() below has a meaning only for an image with a colour
    // table.
    ASSERT_EQ(icon.format(), QImage::Format_Indexed8);
    EXPECT_LE(icon.colorCount(), 16);
    std::set<QRgb> used;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            // Checked before pixel() looks the index up in the colour table.
            ASSERT_LT(icon.pixelIndex(x, y), icon.colorCount());
            used.insert(icon.pixel(x, y));
        }
    }
    EXPECT_GE(used.size(), 6u) << "too few colours to read as a picture";
}

TEST(ApplicationIcon, StandsOnATransparentGround) {
    const QImage icon = ApplicationIcon();
    for (QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)}) {
        EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << ", " << corner.y();
    }
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const int alpha = qAlpha(icon.pixel(x, y));
            EXPECT_TRUE(alpha == 0 || alpha == 255) << "half-transparent at " << x << ", " << y;
            opaque += alpha == 255 ? 1 : 0;
        }
    }
    // Three quarters of the 1024 pixels, so at least 768 must be opaque.
    EXPECT_GE(opaque, 32 * 32 * 3 / 4);
}

TEST(ApplicationIcon, UsesTheProgramsColours) {
    const QImage icon = ApplicationIcon();
    std::set<QRgb> used;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x)
            used.insert(icon.pixel(x, y));
    }
    // qRgb() sets alpha to 255, so a transparent pixel holding one of these colours does not count
    // as a match.
    for (QRgb colour : {qRgb(0, 0, 128), qRgb(51, 204, 255), qRgb(192, 192, 192),
                        qRgb(255, 153, 153), qRgb(255, 0, 0)}) {
        EXPECT_TRUE(used.count(colour)) << QColor(colour).name().toStdString();
    }
}

TEST(ApplicationIcon, IsTheSameOnEveryCall) { EXPECT_EQ(ApplicationIcon(), ApplicationIcon()); }

}  // namespace
}  // namespace kelvane
