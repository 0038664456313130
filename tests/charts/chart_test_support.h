#pragma once
// What the chart tests share: the application object Qt needs to draw text,
// and reading a chart's colours and its text at logical points.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QRectF>

namespace kelvane::charts {

class ChartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QGuiApplication::instance())
            return;
        static int argc = 1;
        static char name[] = "charts_tests";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QGuiApplication>(argc, argv);
        QFont::insertSubstitution("Times New Roman", "Liberation Serif");
    }
    // Only the application's end hands the font system's caches back.
    static void TearDownTestSuite() { application.reset(); }

    static inline std::unique_ptr<QGuiApplication> application;

    // The colour at a logical point of the chart drawn into `image`.
    static QColor At(const QImage& image, double x, double y) {
        const double ratio = image.devicePixelRatio();
        return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
    }

    static bool IsBlue(const QColor& c) { return c == QColor(0, 0, 255); }

    // Each channel within `tolerance` of the other colour's: the same colour
    // where antialiasing or a translucent band may shift it a little.
    static bool Near(const QColor& a, const QColor& b, int tolerance = 12) {
        return std::abs(a.red() - b.red()) <= tolerance &&
               std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }
    // Pixels darker than mid grey within a logical rectangle: drawn text.
    static int DarkPixels(const QImage& image, const QRectF& area) {
        int dark = 0;
        for (double y = area.top(); y < area.bottom(); y += 0.5)
            for (double x = area.left(); x < area.right(); x += 0.5)
                dark += At(image, x, y).lightness() < 128 ? 1 : 0;
        return dark;
    }
};

}  // namespace kelvane::charts
