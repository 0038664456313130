// The decorative painting: its format, and that the part the window shows holds
// what it should: sky above, heaps and a brick stack in the middle, water below.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

#include "ui/artwork/artwork.h"

namespace kelvane {
namespace {

// The picture is centred unscaled in a 209 x 137 control: this is what shows.
const QRect kShown(15, 21, 209, 137);

class DecorativePictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { picture_ = new QImage(DecorativePicture()); }
    static void TearDownTestSuite() {
        delete picture_;
        picture_ = nullptr;
    }

    // The share of the pixels in `area` for which `is` holds.
    static double Share(const QRect& area, const std::function<bool(QColor)>& is) {
        int hits = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (is(QColor(picture_->pixel(x, y))))
                    ++hits;
            }
        }
        return static_cast<double>(hits) / (area.width() * area.height());
    }

    static QImage* picture_;
};

QImage* DecorativePictureTest::picture_ = nullptr;

TEST_F(DecorativePictureTest, IsA240By180PictureOfAtMost256Colours) {
    EXPECT_EQ(picture_->size(), QSize(240, 180));
    ASSERT_EQ(picture_->format(), QImage::Format_Indexed8);
    EXPECT_LE(picture_->colorCount(), 256);
    for (int y = 0; y < picture_->height(); ++y) {
        const uchar* line = picture_->constScanLine(y);
        for (int x = 0; x < picture_->width(); ++x) {
            ASSERT_LT(line[x], picture_->colorCount()) << "at " << x << ", " << y;
        }
    }
    for (QRgb colour : picture_->colorTable())
        EXPECT_EQ(qAlpha(colour), 255);
}

TEST_F(DecorativePictureTest, IsPosterisedToFewColours) {
    // A posterised painting uses few colours, but enough to be a painting.
    EXPECT_GE(picture_->colorCount(), 16);
    EXPECT_LE(picture_->colorCount(), 64);
}

TEST_F(DecorativePictureTest, IsTheSameOnEveryCall) { EXPECT_EQ(DecorativePicture(), *picture_); }

TEST_F(DecorativePictureTest, ShowsPaleBlueSkyAtTheTop) {
    const QRect topBand(kShown.left(), kShown.top(), kShown.width(), 12);
    const double sky = Share(topBand, [](QColor c) {
        return c.blue() >= c.red() + 10 && c.blue() >= 170 && c.lightness() >= 140;
    });
    EXPECT_GE(sky, 0.5);
}

TEST_F(DecorativePictureTest, ShowsWaterAtTheBottom) {
    const QRect bottomBand(kShown.left(), kShown.bottom() - 11, kShown.width(), 12);
    // Reflections of the heaps and the barge break it with warm colours here and there.
    const double water =
        Share(bottomBand, [](QColor c) { return c.blue() > c.red() && c.lightness() < 200; });
    EXPECT_GE(water, 0.75);
}

TEST_F(DecorativePictureTest, ShowsOrangeAndYellowHeapsInTheMiddle) {
    const QRect heapBand(kShown.left(), 100, kShown.width(), 18);
    const double heaps = Share(heapBand, [](QColor c) {
        return c.red() >= 190 && c.green() >= 100 && c.blue() <= 130 && c.red() >= c.blue() + 90;
    });
    EXPECT_GE(heaps, 0.3);
}

TEST_F(DecorativePictureTest, ShowsATallBrickStackRisingIntoTheSky) {
    // A narrow column through the upper half of the shown part.
    const QRect stack(118, 50, 4, 50);
    const double brick = Share(
        stack, [](QColor c) { return c.red() >= c.green() + 25 && c.red() >= c.blue() + 20; });
    EXPECT_GE(brick, 0.6);
}

TEST_F(DecorativePictureTest, HasASoftWhiteBorderOutsideTheShownPart) {
    const auto white = [](QColor c) {
        return c.lightness() >= 235;
    };
    const QRect picture = picture_->rect();
    EXPECT_GE(Share(QRect(0, 0, picture.width(), 3), white), 0.9);
    EXPECT_GE(Share(QRect(0, picture.height() - 3, picture.width(), 3), white), 0.9);
    EXPECT_GE(Share(QRect(0, 0, 3, picture.height()), white), 0.9);
    EXPECT_GE(Share(QRect(picture.width() - 3, 0, 3, picture.height()), white), 0.9);
    // The border stays out of what the window shows.
    EXPECT_LE(Share(kShown.adjusted(4, 4, -4, -4), white), 0.1);
}

}  // namespace
}  // namespace kelvane
