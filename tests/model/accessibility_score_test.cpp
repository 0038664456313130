// The accessibility score: worked values, the cases that give exactly zero,
// what the score may and may not depend on, and the faults at |r| >= 1.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/accessibility_score.h"
#include "model/floating_point_fault.h"
#include "model/initialisation.h"
#include "model/random_source.h"
#include "tests/support/default_parameters.h"

namespace kelvane {
namespace {

// A network whose first five units are given `x`, unit 6 holds 1 and units 7
// to 40 hold 0, so the input of unit i is exactly Weights[i][6] = y[i].
NetworkState WithInputs(const std::array<double, 5>& x, const std::array<double, 5>& y) {
    NetworkState net;
    for (int i = 0; i < 5; ++i) {
        net.TargetPattern[i] = x[i];
        net.Weights[i][5] = y[i];
    }
    net.TargetPattern[5] = 1.0;
    return net;
}

double Score(const NetworkState& net) {
    double score = -99.0;
    test_target(net, kDefaultModel.blankedUnits, score);
    return score;
}

TEST(AccessibilityTest, WorkedExample) {
    const NetworkState net = WithInputs({1, 0.5, 0, -0.5, -1}, {0.2, 0.1, 0, -0.1, -0.3});
    EXPECT_NEAR(Score(net), 2.4917798526, 5e-11);
    // r = 0.9863939238, so the score is its Fisher z.
    EXPECT_NEAR(std::tanh(Score(net)), 0.9863939238, 5e-11);
}

TEST(AccessibilityTest, CompletionShowsItsWorkings) {
    const NetworkState net = WithInputs({1, 0.5, 0, -0.5, -1}, {0.2, 0.1, 0, -0.1, -0.3});
    const BlankedCompletion c = CompleteBlankedUnits(net, 5);
    // Units 1..5 filled, the rest zero.
    UnitValues target(net.Units());
    UnitValues completed(net.Units());
    const double targets[] = {1, 0.5, 0, -0.5, -1};
    const double inputs[] = {0.2, 0.1, 0, -0.1, -0.3};
    for (int k = 0; k < 5; ++k) {
        target[k] = targets[k];
        completed[k] = inputs[k];
    }
    EXPECT_EQ(c.target, target);
    EXPECT_EQ(c.completed, completed);
    EXPECT_NEAR(c.r, 0.9863939238, 5e-11);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(c.score), std::bit_cast<std::uint64_t>(Score(net)));
}

TEST(AccessibilityTest, NegativeCorrelationGivesTheNegatedScore) {
    const double positive = Score(WithInputs({1, 0.5, 0, -0.5, -1}, {0.2, 0.1, 0, -0.1, -0.3}));
    const double negative = Score(WithInputs({1, 0.5, 0, -0.5, -1}, {-0.2, -0.1, 0, 0.1, 0.3}));
    // r is negated exactly; the logarithm of the reciprocal quotient may differ
    // in the last bit.
    EXPECT_LT(negative, 0.0);
    EXPECT_NEAR(negative, -positive, 1e-15);
}

TEST(AccessibilityTest, DegenerateSumsGiveExactlyZero) {
    // Equal target values: the corrected Sxx is exactly 0.
    EXPECT_EQ(Score(WithInputs({1, 1, 1, 1, 1}, {0.2, 0.1, 0, -0.1, -0.3})), 0.0);
    // No input from units 6-40: the corrected Syy is 0.
    EXPECT_EQ(Score(WithInputs({1, 0.5, 0, -0.5, -1}, {0, 0, 0, 0, 0})), 0.0);
    // Uncorrelated: Sxy is 0, so r and the score are exactly 0.
    EXPECT_EQ(Score(WithInputs({1, -1, 1, -1, 0}, {1, 1, -1, -1, 0})), 0.0);
}

TEST(AccessibilityTest, ReadsOnlyTheBlankedRowsFromTheOtherUnits) {
    RandomSource random(5);
    NetworkState net;
    InitialiseNetwork(net, kDefaultModel, random);
    const double before = Score(net);

    NetworkState changed = net;
    for (int i = 0; i < kDefaultUnits; ++i) {
        changed.Activation[i] = 0.75;
        changed.NextActivation[i] = -0.25;
        for (int j = 0; j < kDefaultUnits; ++j)
            if (j < 5 || i >= 5)  // columns 1-5 and rows 6-40
                changed.Weights[i][j] = 0.5 - changed.Weights[i][j];
    }
    EXPECT_EQ(Score(changed), before);
}

TEST(AccessibilityTest, LeavesTheStateUnchanged) {
    RandomSource random(6);
    NetworkState net;
    InitialiseNetwork(net, kDefaultModel, random);
    const NetworkState copy = net;
    Score(net);
    EXPECT_EQ(net, copy);
}

// Any pattern's test, shown with its workings: the same score to the bit as
// the run's test, the pattern's values at the blanked units in ascending order,
// and the network left as it was; by either measure.
TEST(AccessibilityTest, APatternsCompletionShowsTheRunsTest) {
    struct Case {
        const char* name;
        TestMeasure measure;
        std::vector<int> blanked;
    };
    const Case cases[] = {{"completion, units 1-5", TestMeasure::completion, {0, 1, 2, 3, 4}},
                          {"completion, scattered", TestMeasure::completion, {2, 17, 20, 39}},
                          {"settled, units 21-40", TestMeasure::settled,
                           {20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                            30, 31, 32, 33, 34, 35, 36, 37, 38, 39}},
                          {"settled, scattered", TestMeasure::settled, {0, 9, 33}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelParameters params = kDefaultModel;
        params.testMeasure = c.measure;
        RandomSource random(11);
        NetworkState net;
        InitialiseNetwork(net, params, random);
        net.Activation[3] = 0.25;
        std::vector<double> pattern(static_cast<std::size_t>(net.Units()));
        for (std::size_t k = 0; k < pattern.size(); ++k)
            pattern[k] = static_cast<double>(static_cast<int>(k % 7) - 3) / 4.0;
        const NetworkState before = net;
        double score = -99.0;
        TestPattern(net, pattern, c.blanked, params, score);
        const BlankedCompletion shown = CompletePattern(net, pattern, c.blanked, params);
        EXPECT_EQ(net, before);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(shown.score), std::bit_cast<std::uint64_t>(score));
        EXPECT_NEAR(std::tanh(shown.score), shown.r, 1e-12);
        for (std::size_t k = 0; k < c.blanked.size(); ++k) {
            const auto unit = static_cast<std::size_t>(c.blanked[k]);
            EXPECT_EQ(shown.target[k], pattern[unit]) << k;
            if (c.measure == TestMeasure::completion) {
                double sum = 0.0;
                for (std::size_t n = 0; n < pattern.size(); ++n) {
                    const bool blank = std::find(c.blanked.begin(), c.blanked.end(),
                                                 static_cast<int>(n)) != c.blanked.end();
                    sum += (blank ? 0.0 : pattern[n]) * net.Weights[unit][n];
                }
                EXPECT_EQ(shown.completed[k], sum) << k;
            }
        }
    }
}

struct FaultCase {
    const char* name;
    NetworkState net;
    FaultKind kind;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class AccessibilityFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AccessibilityFaults, RaiseTheirKindAndLeaveTheScore) {
    double score = 123.0;
    try {
        test_target(GetParam().net, kDefaultModel.blankedUnits, score);
        FAIL() << "no fault raised";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), GetParam().kind);
    }
    EXPECT_EQ(score, 123.0);
}

NetworkState HugeInputs() {
    NetworkState net = WithInputs({1, 0.5, 0, -0.5, -1}, {0, 0, 0, 0, 0});
    for (int n = 5; n < kDefaultUnits; ++n) {
        net.TargetPattern[n] = 1.0;
        net.Weights[0][n] = DBL_MAX / 8;
    }
    return net;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, AccessibilityFaults,
    ::testing::Values(
        // r exactly 1: (1 + r) / 0.
        FaultCase{"PerfectCorrelation", WithInputs({1, 1, -1, -1, 0}, {1, 1, -1, -1, 0}),
                  FaultKind::DivisionByZero},
        // r exactly -1: the logarithm of 0.
        FaultCase{"PerfectAntiCorrelation", WithInputs({1, 1, -1, -1, 0}, {-2, -2, 2, 2, 0}),
                  FaultKind::DivisionByZero},
        // Rounding puts r just above 1: the logarithm of a negative number.
        FaultCase{"RoundedAboveOne",
                  WithInputs({-0.3, 0.15, 0.7, 0.7, -0.9},
                             {3.0 * -0.3, 3.0 * 0.15, 3.0 * 0.7, 3.0 * 0.7, 3.0 * -0.9}),
                  FaultKind::InvalidOperation},
        // Rounding leaves the corrected Sxx of five equal values just below 0.
        FaultCase{"NegativeCorrectedSum",
                  WithInputs({0.5903871311313933, 0.5903871311313933, 0.5903871311313933,
                              0.5903871311313933, 0.5903871311313933},
                             {0.2, 0.1, 0, -0.1, -0.3}),
                  FaultKind::InvalidOperation},
        FaultCase{"InputOverflows", HugeInputs(), FaultKind::Overflow}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kelvane
