#include "learning_rules.h"

#include <stdexcept>

#include "learning_step.h"

namespace kelvane {

namespace {

// Each rule's change of weight (i, k), k != i, is Change(RowFactor(i), k); the loops
// around them, the decay and the checks are learning_step.h's.

// (learning.rate x (a_i - h_i)) x a_k, with h_i = sum over j of W[i][j] x a_j in
// ascending j: the internal input moves toward the activation.
struct DeltaRule {
    template <class A>
    static double RowFactor(const NetworkState& net, const ModelParameters& params, int i) {
        const int units = net.Units();
        double h = 0.0;
        for (int j = 0; j < units; ++j)
            h = A::Add(h, A::Mul(net.Activation[j], net.Weights[i][j]));
        return A::Mul(params.learningRate, A::Sub(net.Activation[i], h));
    }
    template <class A>
    static double Change(double factor, const NetworkState& net, const ModelParameters&, int,
                         int k) {
        return A::Mul(factor, net.Activation[k]);
    }
};

// (learning.rate x a_i) x a_k.
struct HebbianRule {
    template <class A>
    static double RowFactor(const NetworkState& net, const ModelParameters& params, int i) {
        return A::Mul(params.learningRate, net.Activation[i]);
    }
    template <class A>
    static double Change(double factor, const NetworkState& net, const ModelParameters&, int,
                         int k) {
        return A::Mul(factor, net.Activation[k]);
    }
};

template <class Rule>
constexpr LearningRuleInfo Row(LearningRule rule, std::string_view name, std::string_view help,
                               bool vectorKernels = false) {
    return {rule,         name, help, detail::LearnByRule<Rule>, detail::CheckedChanges<Rule>,
            vectorKernels};
}

constexpr LearningRuleInfo kRules[] = {
    Row<DeltaRule>(LearningRule::delta, "delta",
                   "moves each unit's internal input toward its activation",
                   /*vectorKernels=*/true),
    Row<HebbianRule>(LearningRule::hebbian, "hebbian",
                     "adds learning.rate times the product of the two activations"),
};

constexpr bool InEnumerationOrder() {
    for (std::size_t r = 0; r < std::size(kRules); ++r)
        if (kRules[r].rule != static_cast<LearningRule>(r))
            return false;
    return true;
}
static_assert(InEnumerationOrder(), "LearningRuleOf finds a rule's row by its value");

}  // namespace

std::span<const LearningRuleInfo> LearningRules() { return kRules; }

const LearningRuleInfo& LearningRuleOf(LearningRule rule) {
    const auto index = static_cast<std::size_t>(rule);
    if (index >= std::size(kRules))
        throw std::logic_error("a learning rule without a row in the table of rules");
    return kRules[index];
}

}  // namespace kelvane
