// The polar normal deviate, the clamp to [-1, 1] and the fresh start of a
// network, with scripted uniform draws where exact values matter.

#include <gtest/gtest.h>

#include <vector>

#include "model/initialisation.h"
#include "tests/support/scripted_source.h"
#include "tests/support/default_parameters.h"

namespace kelvane {
namespace {

using testing::ScriptedSource;

struct DeviateCase {
    const char* name;
    std::vector<double> draws;
    double mean;
    double expected;  // to ten digits unless exact
    bool exact;
    std::size_t drawsTaken;
};

void PrintTo(const DeviateCase& c, std::ostream* os) { *os << c.name; }

class NormalDeviateCases : public ::testing::TestWithParam<DeviateCase> {};

TEST_P(NormalDeviateCases, GivesTheWorkedValue) {
    const DeviateCase& c = GetParam();
    ScriptedSource random(c.draws);
    const double value = NormalDeviate(c.mean, kDefaultModel.deviateSd, random);
    if (c.exact)
        EXPECT_EQ(value, c.expected);
    else
        EXPECT_NEAR(value, c.expected, 5e-11);
    EXPECT_EQ(random.realsTaken(), c.drawsTaken);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, NormalDeviateCases,
    ::testing::Values(
        DeviateCase{"InsideCircle", {0.25, 0.875}, 0.0, -0.1787302931, false, 2},
        DeviateCase{
            "OutsideCircleDrawsAgain", {0.0, 0.0, 0.25, 0.875}, 0.0, -0.1787302931, false, 4},
        DeviateCase{"NearCentreLarge", {0.625, 0.5}, 0.0, 1.1774100225, false, 2},
        DeviateCase{"NearCentreLargeNegative", {0.375, 0.5}, 0.0, -1.1774100225, false, 2},
        DeviateCase{"OnTheCircleGivesTheMean", {0.0, 0.5}, 0.0, 0.0, true, 2},
        DeviateCase{"OnTheCircleGivesAnyMean", {0.0, 0.5}, 3.25, 3.25, true, 2},
        // The centre has no logarithm; it is drawn again like a pair outside.
        DeviateCase{"CentreDrawsAgain", {0.5, 0.5, 0.25, 0.875}, 0.0, -0.1787302931, false, 4}),
    [](const auto& info) { return info.param.name; });

TEST(ClampUnit, LimitsToTheClosedUnitInterval) {
    struct Row {
        double in, out;
    };
    const Row rows[] = {{0.0, 0.0},    {0.3, 0.3},          {-0.999, -0.999},      {1.0, 1.0},
                        {-1.0, -1.0},  {1.1774100225, 1.0}, {-1.1774100225, -1.0}, {1e300, 1.0},
                        {-1e300, -1.0}};
    for (const Row& r : rows)
        EXPECT_EQ(ClampUnit(r.in), r.out) << "input " << r.in;
}

class InitialiseNetworkTest : public ::testing::Test {
protected:
    // A state whose every field is non-zero, so that what is and is not
    // rewritten shows.
    static NetworkState Dirty() {
        NetworkState net;
        net.TargetPattern.fill(7.0);
        net.Activation.fill(7.0);
        net.NextActivation.fill(7.0);
        for (auto& row : net.Weights)
            row.fill(7.0);
        return net;
    }
};

TEST_F(InitialiseNetworkTest, DrawsTargetThenRowInUnitOrderIncludingTheDiagonal) {
    // The expected sequence of 1,640 deviates from the same seed, in draw order.
    RandomSource reference(42);
    std::vector<double> deviates;
    for (int k = 0; k < kDefaultUnits * (kDefaultUnits + 1); ++k)
        deviates.push_back(ClampUnit(NormalDeviate(0.0, kDefaultModel.deviateSd, reference)));

    NetworkState net = Dirty();
    RandomSource random(42);
    InitialiseNetwork(net, kDefaultModel, random);

    for (int i = 0; i < kDefaultUnits; ++i) {
        EXPECT_EQ(net.TargetPattern[i], deviates[41 * i]) << "unit " << i + 1;
        for (int j = 0; j < kDefaultUnits; ++j)
            EXPECT_EQ(net.Weights[i][j], i == j ? 0.0 : deviates[41 * i + 1 + j])
                << "weight " << i + 1 << "," << j + 1;
    }
    // Nothing more was drawn.
    EXPECT_EQ(random.nextReal(), reference.nextReal());
}

TEST_F(InitialiseNetworkTest, ZeroesActivationsKeepsNextActivationAndStaysInRange) {
    NetworkState net = Dirty();
    RandomSource random(9);
    InitialiseNetwork(net, kDefaultModel, random);
    bool sawBound = false;
    for (int i = 0; i < kDefaultUnits; ++i) {
        EXPECT_EQ(net.Activation[i], 0.0);
        EXPECT_EQ(net.NextActivation[i], 7.0);
        EXPECT_EQ(net.Weights[i][i], 0.0);
        EXPECT_LE(std::abs(net.TargetPattern[i]), 1.0);
        for (double w : net.Weights[i]) {
            EXPECT_LE(std::abs(w), 1.0);
            sawBound |= std::abs(w) == 1.0;
        }
    }
    // About 4.6% of deviates of sd 0.5 lie beyond +-1: some must be clamped.
    EXPECT_TRUE(sawBound);
}

TEST_F(InitialiseNetworkTest, SameGeneratorStateGivesTheSameNetwork) {
    NetworkState a = Dirty(), b = Dirty();
    RandomSource ra(1234), rb(1234);
    InitialiseNetwork(a, kDefaultModel, ra);
    InitialiseNetwork(b, kDefaultModel, rb);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace kelvane
