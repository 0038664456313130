// Delta-rule learning: the worked growth, no change without activity, two calls
// in a row, the diagonal, and faults in each phase.

#include <gtest/gtest.h>

#include <cfloat>

#include "model/floating_point_fault.h"
#include "model/initialisation.h"
#include "model/learning.h"
#include "model/random_source.h"
#include "tests/support/default_parameters.h"

namespace kelvane {
namespace {

NetworkState RandomNetwork(std::uint32_t seed) {
    RandomSource random(seed);
    NetworkState net;
    InitialiseNetwork(net, kDefaultModel, random);
    for (double& a : net.Activation)
        a = NormalDeviate(0.0, 0.5, random);
    return net;
}

TEST(CorrectWeights, NoActivityNoChange) {
    NetworkState net = RandomNetwork(1);
    net.Activation.fill(0.0);
    const NetworkState before = net;
    correct_weights(net, kDefaultModel);
    EXPECT_EQ(net, before);
}

TEST(CorrectWeights, WorkedGrowth) {
    NetworkState net;
    net.Activation[0] = 0.5;
    net.Activation[1] = 0.5;
    correct_weights(net, kDefaultModel);
    for (int i = 0; i < kDefaultUnits; ++i)
        for (int k = 0; k < kDefaultUnits; ++k) {
            const bool grows = (i == 0 && k == 1) || (i == 1 && k == 0);
            EXPECT_EQ(net.Weights[i][k], grows ? 0.045 * 0.5 * 0.5 : 0.0)
                << "weight " << i + 1 << "," << k + 1;
        }
    EXPECT_DOUBLE_EQ(net.Weights[0][1], 0.01125);
}

TEST(CorrectWeights, ChangesOnlyWeightsAndKeepsTheDiagonalZero) {
    NetworkState net = RandomNetwork(2);
    const NetworkState before = net;
    for (int call = 0; call < 500; ++call)
        correct_weights(net, kDefaultModel);
    EXPECT_EQ(net.Activation, before.Activation);
    EXPECT_EQ(net.NextActivation, before.NextActivation);
    EXPECT_EQ(net.TargetPattern, before.TargetPattern);
    EXPECT_NE(net.Weights, before.Weights);
    for (int i = 0; i < kDefaultUnits; ++i)
        EXPECT_EQ(net.Weights[i][i], 0.0);
}

TEST(CorrectWeights, SecondCallLearnsFromTheFirstCallsWeights) {
    // Units 1 and 2 at 0.5, every weight 0: the first call gives both weights
    // between them 0.01125. The second call's internal input of unit 1 is then
    // 0.5 * 0.01125, so its error and its change are smaller than the first's;
    // a call that learned from stale weights would add 0.01125 again.
    NetworkState net;
    net.Activation[0] = 0.5;
    net.Activation[1] = 0.5;
    correct_weights(net, kDefaultModel);
    const double first = net.Weights[0][1];
    ASSERT_EQ(first, (0.045 * 0.5) * 0.5);
    correct_weights(net, kDefaultModel);
    const double error = 0.5 - (0.0 + 0.5 * first);
    const double expected = first + (0.045 * error) * 0.5;
    EXPECT_EQ(net.Weights[0][1], expected);
    EXPECT_EQ(net.Weights[1][0], expected);
    EXPECT_NE(net.Weights[0][1], first + first);
    EXPECT_EQ(net.Weights[0][0], 0.0);
}

FaultKind FaultOf(NetworkState& net) {
    try {
        correct_weights(net, kDefaultModel);
    } catch (const FloatingPointFault& fault) {
        return fault.kind();
    }
    ADD_FAILURE() << "no fault raised";
    return FaultKind::InvalidOperation;
}

TEST(CorrectWeights, FaultWhileComputingChangesLeavesWeightsUnchanged) {
    NetworkState net;
    net.Activation.fill(1.0);
    net.Weights[5].fill(DBL_MAX / 4);  // unit 6's internal input overflows
    net.Weights[5][5] = 0.0;
    const NetworkState before = net;
    EXPECT_EQ(FaultOf(net), FaultKind::Overflow);
    EXPECT_EQ(net, before);
}

TEST(CorrectWeights, FaultWhileAddingKeepsTheWeightsAlreadyWritten) {
    // Unit 2's internal input, summed in unit order, is 0.96 M - 0.93 M - 0.93 M
    // = -0.9 M (M = DBL_MAX): finite at every step. Its error 0.9 M gives weight
    // (2,3) a change of 0.0405 M, which cannot be added to its 0.96 M.
    NetworkState net;
    net.Activation[0] = 0.5;
    net.Activation[2] = 1.0;
    net.Activation[3] = 1.0;
    net.Activation[4] = 1.0;
    net.Weights[1][2] = 0.96 * DBL_MAX;
    net.Weights[1][3] = -0.93 * DBL_MAX;
    net.Weights[1][4] = -0.93 * DBL_MAX;
    const NetworkState before = net;

    EXPECT_EQ(FaultOf(net), FaultKind::Overflow);

    // Row 1 was written in full, row 2 up to the faulting weight, none after.
    EXPECT_NE(net.Weights[0], before.Weights[0]);
    EXPECT_EQ(net.Weights[0][2], 0.045 * 0.5 * 1.0);
    double h = 0.96 * DBL_MAX;
    h = h + -0.93 * DBL_MAX;
    h = h + -0.93 * DBL_MAX;
    EXPECT_EQ(net.Weights[1][0], (0.045 * (0.0 - h)) * 0.5);
    EXPECT_EQ(net.Weights[1][1], 0.0);
    for (int k = 2; k < kDefaultUnits; ++k)
        EXPECT_EQ(net.Weights[1][k], before.Weights[1][k]) << "weight 2," << k + 1;
    for (int i = 2; i < kDefaultUnits; ++i)
        EXPECT_EQ(net.Weights[i], before.Weights[i]) << "row " << i + 1;
}

}  // namespace
}  // namespace kelvane
