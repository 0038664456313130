// Every learning rule of the table: its step and its checked changes are one
// template, so they must give the same bits on a step without a fault and stop at
// the same fault, of the same kind and with the same weights left, on a faulting
// one; and every kernel path must learn each rule as its scalar step does.

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/checked_arithmetic.h"
#include "model/kernel_paths.h"
#include "model/learning.h"
#include "model/learning_rules.h"
#include "tests/support/kernel_outcome.h"

namespace kelvane {
namespace {

using testing::Apply;
using testing::ExpectSameOutcome;
using testing::Outcome;

// The step with every operation checked, as the table's checked changes allow it
// to be written: the changes, then each weight's addition in row order.
void CheckedStep(const LearningRuleInfo& rule, NetworkState& net, const ModelParameters& params) {
    const int units = net.Units();
    std::vector<double> change(static_cast<std::size_t>(units) * static_cast<std::size_t>(units));
    rule.checkedChanges(net, params, change.data());
    for (int i = 0; i < units; ++i)
        for (int k = 0; k < units; ++k)
            net.Weights[i][k] =
                checked::Add(net.Weights[i][k], change[static_cast<std::size_t>(i) * units + k]);
}

ModelParameters ParametersOf(const LearningRuleInfo& rule, double decay) {
    ModelParameters params;
    params.learningRule = rule.rule;
    params.weightDecay = decay;
    return params;
}

// `net` learnt by the rule's step, by its checked step and by correct_weights on
// every kernel path this processor runs: all alike, bit for bit, fault and all.
// Returns the step's outcome.
Outcome ExpectOneOutcome(const LearningRuleInfo& rule, const NetworkState& net,
                         const ModelParameters& params, const std::string& what) {
    Outcome step = Apply(net, [&](NetworkState& n) { rule.learn(n, params); });
    ExpectSameOutcome(step, Apply(net, [&](NetworkState& n) { CheckedStep(rule, n, params); }),
                      what + ", checked");
    for (const KernelPath path : kAllKernelPaths)
        if (KernelPathAvailable(path))
            ExpectSameOutcome(
                step, Apply(net, [&](NetworkState& n) { CorrectWeightsWith(path, n, params); }),
                what + ", path " + std::string(KernelPathName(path)));
    return step;
}

TEST(LearningRules, EveryRuleGivesTheSameBitsCheckedAndOnEveryPath) {
    std::mt19937_64 gen(11);
    for (const LearningRuleInfo& rule : LearningRules())
        for (const double decay : {0.0, 0.01})
            for (const int units : {kDefaultUnits, 13}) {
                const std::string what = std::string(rule.name) + ", decay " +
                                         std::to_string(decay) + ", " + std::to_string(units) +
                                         " units";
                NetworkState net = testing::RandomPresentation(gen, 0.3, units).state;
                for (int i = 0; i < units; ++i)
                    net.Weights[i][i] = 0.0;
                const ModelParameters params = ParametersOf(rule, decay);
                const Outcome step = ExpectOneOutcome(rule, net, params, what);
                EXPECT_FALSE(step.fault) << what;
                EXPECT_NE(step.state.Weights, net.Weights) << what << ": learnt nothing";
                for (int i = 0; i < units; ++i)
                    EXPECT_EQ(step.state.Weights[i][i], 0.0) << what << ", unit " << i + 1;
            }
}

TEST(LearningRules, EachRowNamesItsRule) {
    for (const LearningRuleInfo& rule : LearningRules()) {
        EXPECT_EQ(&LearningRuleOf(rule.rule), &rule) << rule.name;
        EXPECT_FALSE(rule.name.empty());
        EXPECT_FALSE(rule.help.empty()) << rule.name;
    }
}

// A faulting step of one rule: the network and parameters it starts from, the
// fault, and whether it arises in adding the changes (some weights then written)
// rather than in computing them (the weights unchanged).
struct FaultCase {
    LearningRule rule;
    const char* name;
    std::function<void(NetworkState&, ModelParameters&)> setUp;
    FaultKind kind;
    bool whileAdding;
};

constexpr double kMax = DBL_MAX;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Cases every rule meets alike: a non-finite activation is an operand of the rule's
// changes, and the decay's share of a weight is its own product.
void NaNActivation(NetworkState& net, ModelParameters&) { net.Activation[3] = kNaN; }
void InfiniteActivation(NetworkState& net, ModelParameters&) { net.Activation[0] = kInfinity; }
void DecayOverflows(NetworkState& net, ModelParameters& params) {
    params.weightDecay = kMax;
    net.Weights[2][7] = 4.0;
}

const FaultCase kFaultCases[] = {
    {LearningRule::delta, "internal input overflows",
     [](NetworkState& net, ModelParameters&) {
         net.Activation.fill(1.0);
         net.Weights[5].fill(kMax / 4);
         net.Weights[5][5] = 0.0;
     },
     FaultKind::Overflow, false},
    {LearningRule::delta, "rate times error overflows",
     [](NetworkState& net, ModelParameters& params) {
         params.learningRate = kMax;
         net.Activation[6] = 2.0;
     },
     FaultKind::Overflow, false},
    {LearningRule::delta, "a NaN activation", NaNActivation, FaultKind::InvalidOperation, false},
    {LearningRule::delta, "an infinite activation", InfiniteActivation, FaultKind::InvalidOperation,
     false},
    {LearningRule::delta, "the decay overflows", DecayOverflows, FaultKind::Overflow, false},
    {LearningRule::delta, "a sum overflows in row 2",
     [](NetworkState& net, ModelParameters&) {
         // Unit 2's internal input is -0.9 M (M = DBL_MAX), so its change of weight
         // (2, 3) is 0.0405 M, which cannot be added to its 0.96 M.
         net.Activation[0] = 0.5;
         net.Activation[2] = 1.0;
         net.Activation[3] = 1.0;
         net.Activation[4] = 1.0;
         net.Weights[1][2] = 0.96 * kMax;
         net.Weights[1][3] = -0.93 * kMax;
         net.Weights[1][4] = -0.93 * kMax;
     },
     FaultKind::Overflow, true},
    {LearningRule::hebbian, "rate times activations overflows",
     [](NetworkState& net, ModelParameters& params) {
         params.learningRate = kMax;
         net.Activation[6] = 2.0;
     },
     FaultKind::Overflow, false},
    {LearningRule::hebbian, "a NaN activation", NaNActivation, FaultKind::InvalidOperation, false},
    {LearningRule::hebbian, "an infinite activation", InfiniteActivation,
     FaultKind::InvalidOperation, false},
    {LearningRule::hebbian, "the decay overflows", DecayOverflows, FaultKind::Overflow, false},
    {LearningRule::hebbian, "a sum overflows in row 2",
     [](NetworkState& net, ModelParameters& params) {
         // Every change is 0.2 M, which weight (2, 3) at 0.9 M cannot take.
         params.learningRate = 0.2 * kMax;
         net.Activation.fill(1.0);
         net.Weights[1][2] = 0.9 * kMax;
     },
     FaultKind::Overflow, true},
};

TEST(LearningRules, TheCheckedStepFindsTheFaultTheStepFound) {
    for (const FaultCase& c : kFaultCases) {
        const LearningRuleInfo& rule = LearningRuleOf(c.rule);
        const std::string what = std::string(rule.name) + ", " + c.name;
        NetworkState net;
        ModelParameters params = ParametersOf(rule, 0.0);
        c.setUp(net, params);

        const Outcome step = ExpectOneOutcome(rule, net, params, what);
        ASSERT_TRUE(step.fault) << what;
        EXPECT_EQ(FaultName(*step.fault), FaultName(c.kind)) << what;
        if (c.whileAdding) {
            EXPECT_NE(step.state.Weights[0], net.Weights[0]) << what << ": row 1 not written";
            for (int i = 2; i < net.Units(); ++i)
                EXPECT_EQ(step.state.Weights[i], net.Weights[i]) << what << ", row " << i + 1;
        } else {
            EXPECT_EQ(step.state.Weights, net.Weights) << what;
        }

        // The checked changes alone stop at the fault of the changes, and pass a
        // step that faults only in adding them.
        std::vector<double> change(static_cast<std::size_t>(net.Units() * net.Units()));
        const Outcome changes =
            Apply(net, [&](NetworkState& n) { rule.checkedChanges(n, params, change.data()); });
        EXPECT_EQ(changes.fault.has_value(), !c.whileAdding) << what;
        if (changes.fault) {
            EXPECT_EQ(FaultName(*changes.fault), FaultName(c.kind)) << what;
        }
    }
}

}  // namespace
}  // namespace kelvane
