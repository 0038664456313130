#pragma once
// Learning: after every presentation the weights take one step of the experiment's
// rule (learning_rules.h), the delta rule by default, with the weight decay when
// there is one.

#include <span>

#include "model_parameters.h"
#include "network_state.h"

namespace kelvane {

// Computes all N x N weight changes from Activation and Weights under
// params.learningRule, at params.learningRate and with params.weightDecay, then adds
// them row by row. The diagonal's change is always zero.
//
// A result that is not finite raises FloatingPointFault: found while computing
// the changes, the weights are unchanged; found while adding them, the weights
// before the faulting one (row by row) keep their new values.
//
// Runs on the active kernel path (kernel_paths.h): the classic delta rule by
// default on the fastest vector code this processor has, with the same bits as
// CorrectWeightsScalar; any other rule, or any decay, one sum after the other.
void correct_weights(NetworkState& net, const ModelParameters& params);

// The straightforward loops of the parameters' rule, one sum after the other (the
// rule's LearningRuleInfo::learn). They give the same bits as correct_weights and
// are kept as the reference and the benchmark's baseline.
void CorrectWeightsScalar(NetworkState& net, const ModelParameters& params);

namespace detail {
// Recomputes the changes with every operation checked, for a step whose changes were
// found not finite, in the scratch's room for them. Leaves the weights alone; always
// raises.
[[noreturn]] void ReplayFaultyChanges(const NetworkState& net, const ModelParameters& params);

// Adds a row of changes whose sums were found not finite, one weight after the other
// with every addition checked: the weights before the faulting one keep their new
// values, the rest their old ones. Always raises.
[[noreturn]] void ApplyFaultyRow(std::span<double> weights, std::span<const double> change);
}  // namespace detail

}  // namespace kelvane
