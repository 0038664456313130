/*
 * Pins down the mapping from a value to its colour band, from red for strong negative values
 * through silver around zero to navy for strong positive ones. A table drives ValueRgb and
 * ValueColor with the same inputs, so the two must agree, and a second test fixes the named
 * colours themselves.
 */
#include "ui/panels/value_color.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using namespace value_scale;

// Up and Down give the adjacent double, so no representable value lies between a bound and its
// tested neighbour.
double Up(double v) { return std::nextafter(v, std::numeric_limits<double>::infinity()); }
double Down(double v) { return std::nextafter(v, -std::numeric_limits<double>::infinity()); }

struct BandCase {
    const char* label;
    double value;
    Rgb expected;
};

// The bounds are the decimals 0.3, 0.6 and 0.9: the doubles on either side of
// each decide which band a bound falls in.
TEST(ValueColor, EveryBandAndBothSidesOfEveryBound) {
    const double inf = std::numeric_limits<double>::infinity();
    // The double 0.3 stays in the lower band while 0.9 already belongs to the upper one, so the
    // comparisons cannot all treat equality alike. The negative bounds mirror this: -0.3 is still
    // silver, -0.9 is already red.
    const BandCase cases[] = {
        {"0", 0.0, kSilver},
        {"-0", -0.0, kSilver},
        {"0.3 (just below the decimal)", 0.3, kSilver},
        {"next double above 0.3", Up(0.3), kLightBlue},
        {"0.45", 0.45, kLightBlue},
        {"0.6 (just below the decimal)", 0.6, kLightBlue},
        {"next double above 0.6", Up(0.6), kBlue},
        {"0.75", 0.75, kBlue},
        {"next double below 0.9", Down(0.9), kBlue},
        {"0.9 (just above the decimal)", 0.9, kNavy},
        {"1", 1.0, kNavy},
        {"5", 5.0, kNavy},
        {"+inf", inf, kNavy},
        {"-0.3 (just above the decimal)", -0.3, kSilver},
        {"next double below -0.3", Down(-0.3), kPink},
        {"-0.45", -0.45, kPink},
        {"-0.6 (just above the decimal)", -0.6, kPink},
        {"next double below -0.6", Down(-0.6), kRose},
        {"-0.75", -0.75, kRose},
        {"next double above -0.9", Up(-0.9), kRose},
        {"-0.9 (just below the decimal)", -0.9, kRed},
        {"-1", -1.0, kRed},
        {"-5", -5.0, kRed},
        {"-inf", -inf, kRed},
    };
    for (const BandCase& c : cases) {
        // The label tells the cases apart where a printed value could not, as 0.3 and the next
        // double look the same when rounded.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ValueRgb(c.value), c.expected);
        EXPECT_EQ(ValueColor(c.value), QColor(c.expected.red, c.expected.green, c.expected.blue));
    }
}

TEST(ValueColor, NamedColoursAreTheToolkitOnes) {
    EXPECT_EQ(ToQColor(kNavy), QColor(0, 0, 128));
    EXPECT_EQ(ToQColor(kBlue), QColor(Qt::blue));
    EXPECT_EQ(ToQColor(kRed), QColor(Qt::red));
    EXPECT_EQ(ToQColor(kSilver), QColor(192, 192, 192));
}

}  // namespace
}  // namespace kelvane
