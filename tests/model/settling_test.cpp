// Settling under a fixed input, and one presentation: the worked values, the
// draws a presentation takes, activations carried over, and faults left where
// they arose.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "model/floating_point_fault.h"
#include "model/settling.h"
#include "model/stimulus_exposure.h"
#include "tests/support/scripted_source.h"
#include "tests/support/default_parameters.h"

namespace kelvane {
namespace {

using testing::ScriptedSource;

UnitValues Filled(double v) {
    UnitValues values;
    values.fill(v);
    return values;
}

TEST(Settle, WithoutWeightsAUnitSettlesHalfwayToItsInput) {
    // a' = a + 0.3 * input * (1 -+ a) - 0.3 * a converges to +-0.5 for input +-1.
    NetworkState net;
    UnitValues input{};
    input[0] = 1.0;
    input[1] = -1.0;
    Settle(net, input, kDefaultModel);
    EXPECT_DOUBLE_EQ(net.Activation[0], 0.5);
    EXPECT_DOUBLE_EQ(net.Activation[1], -0.5);
    EXPECT_EQ(net.Activation[2], 0.0);
    EXPECT_EQ(net.NextActivation, net.Activation);
}

TEST(Settle, ZeroNetInputOnlyDecays) {
    // With net input exactly 0 both branches give -0.3 a: 50 cycles of a *= 0.7.
    NetworkState net;
    net.Activation[0] = 0.5;
    net.Activation[1] = -0.5;
    Settle(net, UnitValues{}, kDefaultModel);
    EXPECT_NEAR(net.Activation[0], 0.5 * std::pow(0.7, 50), 1e-20);
    EXPECT_NEAR(net.Activation[1], -0.5 * std::pow(0.7, 50), 1e-20);
}

TEST(Settle, ActivationIsNotClamped) {
    // Net input 5 from rest overshoots to 1.5 in the first cycle and swings
    // back; over 50 cycles the unit oscillates outside [-1, 1] and back in.
    NetworkState net;
    UnitValues input{};
    input[0] = 5.0;
    Settle(net, input, kDefaultModel);
    // a' = a + 1.5 (1 - a) - 0.3 a = 1.5 - 0.8 a while a < 1: a_n = a* (1 - (-0.8)^n)
    // with a* = 1.5 / 1.8, which swings above 1 on the way (a_1 = 1.5).
    EXPECT_NEAR(net.Activation[0], 1.5 / 1.8 * (1.0 - std::pow(0.8, 50)), 1e-12);
}

// Weights that overflow in the second cycle, at unit 3: in the first cycle all
// activations are 0 and every unit moves to 0.3; in the second, unit 3's net
// input sums 40 terms of 0.3 * DBL_MAX / 2.
NetworkState OverflowsInCycleTwoAtUnitThree() {
    NetworkState net;
    net.Weights[2].fill(DBL_MAX / 2);
    net.Weights[2][2] = 0.0;
    return net;
}

TEST(Settle, OverflowLeavesTheCycleWhereItStood) {
    NetworkState net = OverflowsInCycleTwoAtUnitThree();
    const UnitValues input = Filled(1.0);
    try {
        Settle(net, input, kDefaultModel);
        FAIL() << "no fault raised";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::Overflow);
    }
    // Activation holds the start of cycle 2; units 1 and 2 were updated in it.
    EXPECT_EQ(net.Activation, Filled(0.3));
    const double secondCycle = 0.3 + (0.3 * 1.0 * (1.0 - 0.3) - 0.3 * 0.3);
    EXPECT_EQ(net.NextActivation[0], secondCycle);
    EXPECT_EQ(net.NextActivation[1], secondCycle);
    for (int i = 2; i < kDefaultUnits; ++i)
        EXPECT_EQ(net.NextActivation[i], 0.3) << "unit " << i + 1;
}

TEST(Settle, NonFiniteWeightIsAnInvalidOperation) {
    NetworkState net;
    net.Activation[0] = 0.5;
    net.Weights[4][0] = std::numeric_limits<double>::quiet_NaN();
    try {
        Settle(net, UnitValues{}, kDefaultModel);
        FAIL() << "no fault raised";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::InvalidOperation);
    }
}

TEST(StimulusExposure, TargetPresentationDrawsNothingAndUsesTheTarget) {
    NetworkState net;
    net.TargetPattern[0] = 1.0;
    net.TargetPattern[1] = -1.0;
    TargetSlots slots;
    slots.flags[6] = true;
    ScriptedSource random;
    stimulus_exposure(net, kDefaultModel, slots, 7, random);
    EXPECT_EQ(random.realsTaken(), 0u);
    EXPECT_DOUBLE_EQ(net.Activation[0], 0.5);
    EXPECT_DOUBLE_EQ(net.Activation[1], -0.5);
}

TEST(StimulusExposure, RandomPresentationDrawsFortyDeviatesInUnitOrder) {
    // Pairs (0.25, 0.875) and (0.75, 0.875) give deviates of equal size and
    // opposite sign; without weights each unit settles with the sign of its
    // own input, so the signs show which unit got which deviate.
    ScriptedSource random;
    for (int i = 0; i < kDefaultUnits; ++i) {
        if (i % 3 == 0)
            random.addReals({0.25, 0.875});
        else
            random.addReals({0.75, 0.875});
    }
    NetworkState net;
    stimulus_exposure(net, kDefaultModel, TargetSlots{}, 1, random);
    EXPECT_EQ(random.realsTaken(), 2u * kDefaultUnits);
    for (int i = 0; i < kDefaultUnits; ++i)
        EXPECT_EQ(net.Activation[i] < 0, i % 3 == 0) << "unit " << i + 1;
    // Unclamped: the same deviate size everywhere gives the same magnitude.
    EXPECT_EQ(std::abs(net.Activation[0]), std::abs(net.Activation[1]));
}

TEST(StimulusExposure, ActivationsCarryOverBetweenPresentations) {
    NetworkState net;
    net.TargetPattern[0] = 1.0;
    for (int j = 0; j < kDefaultUnits; ++j)
        if (j != 1)
            net.Weights[1][j] = 0.4;
    TargetSlots slots;
    slots.flags.assign(20, 1);
    ScriptedSource random;

    stimulus_exposure(net, kDefaultModel, slots, 1, random);
    const NetworkState afterFirst = net;
    stimulus_exposure(net, kDefaultModel, slots, 2, random);

    NetworkState expected = afterFirst;
    Settle(expected, afterFirst.TargetPattern, kDefaultModel);
    EXPECT_EQ(net.Activation, expected.Activation);

    NetworkState fromRest = afterFirst;
    fromRest.Activation.fill(0.0);
    Settle(fromRest, afterFirst.TargetPattern, kDefaultModel);
    EXPECT_NE(net.Activation, fromRest.Activation);
}

}  // namespace
}  // namespace kelvane
