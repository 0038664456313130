#pragma once
// What the chart tests share: the application object Qt needs to draw text,
// and reading a chart's colour at a logical point.

#include <gtest/gtest.h>

#include <memory>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>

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
};

}  // namespace kelvane::charts
