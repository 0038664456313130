#pragma once
// One learning step of any rule, written once: the loops over the receiving units
// and their weights, the diagonal, the weight decay, the check of the changes and
// their addition. A rule (learning_rules.cpp) is a struct of two templates over the
// arithmetic A, PlainArithmetic or CheckedArithmetic:
//
//   template <class A> static double RowFactor(const NetworkState& net,
//                                              const ModelParameters& params, int i);
//       what every change of row i shares, computed once per row;
//   template <class A> static double Change(double factor, const NetworkState& net,
//                                           const ModelParameters& params, int i, int k);
//       the change of weight (i, k) before the decay.
//
// Built of A's additions, subtractions and multiplications alone, a rule carries a
// non-finite intermediate into every change it takes part in, so checking the
// changes finds every fault of a step; and since the plain and the checked
// arithmetic are the same operations in the same order, the checked replay stops at
// the fault the plain loop met, with its kind. A rule must use its row's factor in
// every change for the same reason.

#include <stdexcept>

#include "checked_arithmetic.h"
#include "model_parameters.h"
#include "network_state.h"
#include "settling.h"

namespace kelvane::detail {

// Adds the changes, row i at change + i x units, to the weights row by row; a
// non-finite sum raises FloatingPointFault with the weights before it (row by row)
// at their new values and the rest at their old ones (learning.cpp).
void AddChanges(NetworkState& net, const double* change);

// The changes of every row in arithmetic A, row i at change + i x units; the
// diagonal's is +0.0 and not computed. With Decays, each change is less
// weight_decay x W[i][k], the weight before the step.
template <class Rule, class A, bool Decays>
void ComputeRows(const NetworkState& net, const ModelParameters& params, double* change) {
    const int units = net.Units();
    const double decay = params.weightDecay;
    for (int i = 0; i < units; ++i) {
        const double factor = Rule::template RowFactor<A>(net, params, i);
        double* const row = change + static_cast<std::ptrdiff_t>(i) * units;
        for (int k = 0; k < units; ++k) {
            if (k == i) {
                row[k] = 0.0;
                continue;
            }
            const double ruleChange = Rule::template Change<A>(factor, net, params, i, k);
            if constexpr (Decays)
                row[k] = A::Sub(ruleChange, A::Mul(decay, net.Weights[i][k]));
            else
                row[k] = ruleChange;
        }
    }
}

// The decay is set apart before the loops, which then need not ask for every weight.
template <class Rule, class A>
void ComputeChanges(const NetworkState& net, const ModelParameters& params, double* change) {
    if (params.weightDecay > 0.0)
        ComputeRows<Rule, A, true>(net, params, change);
    else
        ComputeRows<Rule, A, false>(net, params, change);
}

// LearningRuleInfo::checkedChanges of a rule.
template <class Rule>
void CheckedChanges(const NetworkState& net, const ModelParameters& params, double* change) {
    ComputeChanges<Rule, CheckedArithmetic>(net, params, change);
}

// LearningRuleInfo::learn of a rule: the plain changes, checked once computed, then
// added. Non-finite changes are computed again with every operation checked, which
// raises the first fault; the weights are then unchanged.
template <class Rule>
void LearnByRule(NetworkState& net, const ModelParameters& params) {
    const int units = net.Units();
    // The changes go in the room of the vector paths' copy of the weights, which is
    // then no longer theirs.
    net.Scratch.bySenderLayout = KernelWorkspace::kNoLayout;
    double* const change = net.Scratch.matrix.data();
    ComputeChanges<Rule, PlainArithmetic>(net, params, change);
    const auto count = static_cast<std::size_t>(units) * static_cast<std::size_t>(units);
    if (AnyNonFinite({change, count})) [[unlikely]] {
        CheckedChanges<Rule>(net, params, change);
        throw std::logic_error("learning replay found no fault in changes flagged as faulty");
    }
    AddChanges(net, change);
}

}  // namespace kelvane::detail
