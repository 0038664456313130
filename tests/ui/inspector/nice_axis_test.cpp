// The inspector's axes: round ticks, zero among them, room beyond the data.

#include "ui/inspector/nice_axis.h"

#include <gtest/gtest.h>

#include <QValueAxis>

#include <cmath>

namespace kelvane {
namespace {

// Whether `step` is 1, 2 or 5 times a power of ten.
bool IsRound(double step) {
    // The small addition before the floor keeps an exact power of ten, whose logarithm can come
    // out a hair under the whole number, from being read one decade too low and giving a mantissa
    // of 10. For 0.5 the floor is -1, so the mantissa is 0.5 / 0.1 = 5.
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    for (const double m : {1.0, 2.0, 5.0})
        if (std::fabs(mantissa - m) < 1e-9)
            return true;
    return false;
}

bool IsMultiple(double value, double step) {
    // The quotient is compared with its nearest whole number within a tolerance, because decimal
    // steps are inexact in binary: 0.6 / 0.2 falls just short of 3.
    const double q = value / step;
    return std::fabs(q - std::round(q)) < 1e-9;
}

TEST(NiceScale, RoundTicksThatTakeInTheDataWithRoom) {
    struct Case {
        double low;
        double high;
        double step;
        double min;
        double max;
        int decimals;
    };
    // Where the data already end on a multiple of the step, the axis goes on to the next one: 0.0
    // to 0.8 with step 0.2 gives -0.2 to 1.0, as the strict comparisons at the end of the loop
    // demand.
    const Case cases[] = {
        // The accessibility view's old ticks 0.80 / 0.43 / 0.05 / -0.32.
        {-0.32, 0.80, 0.5, -0.5, 1.0, 1},
        {0.0, 0.8, 0.2, -0.2, 1.0, 1},
        {-1.0, 1.0, 0.5, -1.5, 1.5, 1},
        {0.02, 0.07, 0.02, 0.0, 0.08, 2},
        {-3.0, 250.0, 100.0, -100.0, 300.0, 0},
        // One value: room about it.
        {0.0, 0.0, 0.5, -1.0, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " to " << c.high);
        const NiceScale scale = NiceScaleFor(c.low, c.high, 5, 0.05);
        EXPECT_DOUBLE_EQ(scale.step, c.step);
        EXPECT_NEAR(scale.min, c.min, 1e-12);
        EXPECT_NEAR(scale.max, c.max, 1e-12);
        EXPECT_EQ(scale.decimals, c.decimals);
        EXPECT_TRUE(IsRound(scale.step));
        EXPECT_TRUE(IsMultiple(scale.min, scale.step) && IsMultiple(scale.max, scale.step));
        // Neither end of the data on the frame.
        EXPECT_LT(scale.min, c.low);
        EXPECT_GT(scale.max, c.high);
    }
}

TEST(NiceScale, StepsForManySpansAreRoundAndNotTooMany) {
    for (double span = 1e-4; span < 1e5; span *= 1.37) {
        const double step = NiceStep(span, 5);
        EXPECT_TRUE(IsRound(step)) << span;
        EXPECT_LE(span / step, 5.0 + 1e-9) << span;
        EXPECT_GT(span / step, 1.0) << span;
    }
    // A span of zero or NaN has no usable logarithm, so the step falls back to 1.
    EXPECT_EQ(NiceStep(0.0, 5), 1.0);
    EXPECT_EQ(NiceStep(std::nan(""), 5), 1.0);
}

TEST(NiceScale, TheAxisTicksAtEveryStepFromZero) {
    QValueAxis axis;
    ApplyNiceScale(axis, NiceScaleFor(-0.32, 0.80, 5, 0.05));
    EXPECT_EQ(axis.tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(axis.tickAnchor(), 0.0);
    EXPECT_EQ(axis.tickInterval(), 0.5);
    EXPECT_EQ(axis.min(), -0.5);
    EXPECT_EQ(axis.max(), 1.0);
    EXPECT_EQ(axis.labelFormat(), QStringLiteral("%.1f"));
}

}  // namespace
}  // namespace kelvane
