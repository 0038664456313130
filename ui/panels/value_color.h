#pragma once
// The colour scale of every drawn value: silver around zero, through light blue
// and blue to navy for positive values, through pink and rose to red for
// negative ones.

#include <QColor>

namespace kelvane {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// The scale's seven colours, in a namespace of their own: other parts of the
// program have colours of the same names.
namespace value_scale {
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kLightBlue{51, 204, 255};
inline constexpr Rgb kSilver{192, 192, 192};
inline constexpr Rgb kPink{255, 153, 153};
inline constexpr Rgb kRose{255, 0, 153};
inline constexpr Rgb kRed{255, 0, 0};
}  // namespace value_scale

// The band bounds are the decimals 0.3, 0.6 and 0.9 and their negatives, and a
// value on a bound belongs to the band nearer zero. No double equals one of
// those decimals, so each test below is written against the double nearest the
// bound, chosen so that it agrees with the decimal for every double: the
// doubles nearest 0.3 and 0.6 lie just below the decimals, the one nearest 0.9
// just above. Hence ">= 0.9" means "above the decimal 0.9", "> -0.9" means "at
// or above the decimal -0.9", and the others read as written. NaN, which the
// model never hands over, falls through to the last band.
constexpr Rgb ValueRgb(double v) {
    using namespace value_scale;
    if (v >= 0.9)
        return kNavy;
    if (v > 0.6)
        return kBlue;
    if (v > 0.3)
        return kLightBlue;
    if (v >= -0.3)
        return kSilver;
    if (v >= -0.6)
        return kPink;
    if (v > -0.9)
        return kRose;
    return kRed;
}

inline QColor ToQColor(Rgb c) { return QColor(c.red, c.green, c.blue); }

inline QColor ValueColor(double v) { return ToQColor(ValueRgb(v)); }

}  // namespace kelvane
