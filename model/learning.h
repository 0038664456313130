#pragma once
// Delta-rule learning: each unit's internal input is moved toward its own
// settled activation.

#include <span>

#include "model_parameters.h"
#include "network_state.h"

namespace kelvane {

// Computes all N x N weight changes from Activation and Weights at
// params.learningRate, then adds them row by row. The diagonal's change is
// always zero.
//
// A result that is not finite raises FloatingPointFault: found while computing
// the changes, the weights are unchanged; found while adding them, the weights
// before the faulting one (row by row) keep their new values.
//
// Runs on the active kernel path (kernel_paths.h): by default the fastest this
// processor has, with the same bits as CorrectWeightsScalar.
void correct_weights(NetworkState& net, const ModelParameters& params);

// The straightforward kernel, one sum after the other. It gives the same bits as
// correct_weights and is kept as the reference and the benchmark's baseline.
void CorrectWeightsScalar(NetworkState& net, const ModelParameters& params);

// Any rule with any decay, one sum after the other: the delta rule's change
// (learning.rate x e_i) x a_k or the Hebbian (learning.rate x a_i) x a_k, less
// (weightDecay x W[i][k]) when the decay is above 0; all changes computed
// before any is applied, and faults found as correct_weights finds them. Every
// kernel path learns this way whenever the parameters ask for more than the
// plain delta rule.
void CorrectWeightsAnyRule(NetworkState& net, const ModelParameters& params);

namespace detail {
// Recomputes the changes with every operation checked, for a step whose changes were
// found not finite. Leaves the weights alone; always raises.
[[noreturn]] void ReplayFaultyChanges(const NetworkState& net, double learningRate);

// Adds a row of changes whose sums were found not finite, one weight after the other
// with every addition checked: the weights before the faulting one keep their new
// values, the rest their old ones. Always raises.
[[noreturn]] void ApplyFaultyRow(std::span<double> weights, std::span<const double> change);
}  // namespace detail

}  // namespace kelvane
