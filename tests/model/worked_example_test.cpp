// The worked example of docs/model.md, computed by the model's own functions: a
// network of 5 units, one settling cycle under the target, one learning step and
// one accessibility test with 3 blanked units. The literals are the numbers the
// page prints; each is the shortest decimal that reads back as the program's
// double, so the comparisons are exact.

#include <gtest/gtest.h>

#include <array>

#include "model/accessibility_score.h"
#include "model/learning.h"
#include "model/model_parameters.h"
#include "model/network_state.h"
#include "model/settling.h"

namespace kelvane {
namespace {

constexpr int kUnits = 5;
constexpr int kBlanked = 3;

using Row = std::array<double, kUnits>;

constexpr Row kTarget = {0.5, -0.5, 1.0, 0.5, -1.0};
constexpr Row kActivation = {0.5, -0.25, 0.0, 0.75, -0.5};
// kWeights[i][j]: from unit j + 1 to unit i + 1.
constexpr std::array<Row, kUnits> kWeights = {{
    {0.0, 0.5, -0.25, 0.5, -0.5},
    {0.25, 0.0, 0.5, -0.5, 0.25},
    {-0.5, 0.25, 0.0, 0.75, -0.25},
    {0.5, -0.25, 0.5, 0.0, 0.5},
    {-0.25, 0.5, 0.25, -0.5, 0.0},
}};

NetworkState ExampleNetwork() {
    NetworkState net(kUnits);
    for (int i = 0; i < kUnits; ++i) {
        net.TargetPattern[i] = kTarget[i];
        net.Activation[i] = kActivation[i];
        for (int j = 0; j < kUnits; ++j)
            net.Weights[i][j] = kWeights[i][j];
    }
    return net;
}

ModelParameters ExampleParameters() {
    ModelParameters params;
    params.units = kUnits;
    params.settlingCycles = 1;
    params.activationRate = 0.3;
    params.learningRate = 0.045;
    params.blankedUnits = kBlanked;
    return params;
}

// One cycle under the target as external input.
NetworkState SettledExample() {
    NetworkState net = ExampleNetwork();
    UnitValues input(kUnits);
    for (int i = 0; i < kUnits; ++i)
        input[i] = kTarget[i];
    Settle(net, input, ExampleParameters());
    return net;
}

TEST(WorkedExample, OneSettlingCycleUnderTheTarget) {
    // Net inputs 1, -0.875, 1.375, 0.5625, -1.625: unit 1 stays where it is
    // (drive and decay cancel), unit 4 falls though its net input is positive.
    const Row settled = {0.5, -0.371875, 0.4125, 0.5671875, -0.59375};
    const NetworkState net = SettledExample();
    for (int i = 0; i < kUnits; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(net.Activation[i], settled[i]);
        EXPECT_EQ(net.NextActivation[i], settled[i]);
    }
}

TEST(WorkedExample, OneLearningStepOnTheSettledActivations) {
    // Unit 1: internal input 0.29140625, error 0.20859375; its incoming weights
    // move by 0.045 * error * the sender's activation; the diagonal stays 0.
    NetworkState net = SettledExample();
    correct_weights(net, ExampleParameters());
    const Row firstRow = {0.0, 0.49650931396484377, -0.246127978515625, 0.5053240295410156,
                          -0.5055733642578125};
    for (int j = 0; j < kUnits; ++j) {
        SCOPED_TRACE(j + 1);
        EXPECT_EQ(net.Weights[0][j], firstRow[j]);
    }
}

TEST(WorkedExample, AccessibilityTestWithThreeBlankedUnits) {
    // Units 1-3 blanked; units 4 and 5 complete them: 0.5 w_i4 - 1 w_i5.
    const NetworkState net = ExampleNetwork();
    const BlankedCompletion c = CompleteBlankedUnits(net, kBlanked);
    const std::array<double, kBlanked> completed = {0.75, -0.5, 0.625};
    for (int i = 0; i < kBlanked; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(c.target[i], kTarget[i]);
        EXPECT_EQ(c.completed[i], completed[i]);
    }
    // r = 23 / sqrt(637); z = atanh r.
    EXPECT_EQ(c.r, 0.9112931795128763);
    EXPECT_EQ(c.score, 1.5350992845191787);
    double score = 0.0;
    test_target(net, kBlanked, score);
    EXPECT_EQ(score, c.score);
}

}  // namespace
}  // namespace kelvane
