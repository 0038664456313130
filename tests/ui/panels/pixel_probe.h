#pragma once
// Reading rendered panels in tests: pixel colours, and the places where a
// colour occurs.

#include <set>
#include <string>
#include <utility>

#include <QColor>
#include <QImage>
#include <QRect>

#include "ui/panels/value_color.h"

namespace kelvane::testing {

inline QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xff000000u; }

inline QRgb AsRgb(Rgb c) { return qRgb(c.red, c.green, c.blue); }
inline QRgb AsRgb(const QColor& c) { return c.rgb() | 0xff000000u; }

inline constexpr QRgb kWhitePixel = 0xffffffffu;
inline constexpr QRgb kBlackPixel = 0xff000000u;
inline constexpr QRgb kRedPixel = 0xffff0000u;
inline constexpr QRgb kBluePixel = 0xff0000ffu;

inline std::string Describe(QRgb c) { return QColor::fromRgb(c).name().toStdString(); }

using PixelSet = std::set<std::pair<int, int>>;

// Every (x, y) within `area` whose colour is `color`.
inline PixelSet PixelsOf(const QImage& image, QRgb color, QRect area = {}) {
    if (area.isNull())
        area = image.rect();
    PixelSet found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Pixel(image, x, y) == color)
                found.emplace(x, y);
    return found;
}

// Every (x, y) within `area` whose colour is not `color`.
inline PixelSet PixelsNotOf(const QImage& image, QRgb color, QRect area = {}) {
    if (area.isNull())
        area = image.rect();
    PixelSet found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Pixel(image, x, y) != color)
                found.emplace(x, y);
    return found;
}

// Every pixel of the rectangle of columns x1..x2-1 and rows y1..y2-1.
inline PixelSet Box(int x1, int y1, int x2, int y2) {
    PixelSet box;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            box.emplace(x, y);
    return box;
}

}  // namespace kelvane::testing
