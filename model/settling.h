#pragma once
// Settling of the activations under a fixed external input: synchronous cycles
// (50 by default) in which every unit moves toward 1 or -1 in proportion to its
// net input and decays toward 0, both at the activation rate (0.3 by default).

#include <span>

#include "model_parameters.h"
#include "network_state.h"

namespace kelvane {

// Copies Activation into NextActivation and runs params.settlingCycles cycles at
// params.activationRate; `input` holds one external input per unit. On return both
// hold the settled activations. Each net input is summed over the sending units
// in ascending order, rounded to double after every term.
//
// A result that is not finite raises FloatingPointFault at the cycle and unit
// where it arose: Activation then holds the activations at the start of that
// cycle, and NextActivation the updates of the units before the faulting one.
//
// Runs on the active kernel path (kernel_paths.h): by default the fastest this
// processor has, with the same bits as SettleScalar.
void Settle(NetworkState& net, std::span<const double> input, const ModelParameters& params);

// The straightforward kernel, one sum after the other. It gives the same bits as
// Settle and is kept as the reference and the benchmark's baseline.
void SettleScalar(NetworkState& net, std::span<const double> input, const ModelParameters& params);

namespace detail {
// Recomputes the cycle that a fast kernel found non-finite, with every operation
// checked, starting from Activation (the cycle's starting point). Always raises.
[[noreturn]] void ReplayFaultyCycle(NetworkState& net, std::span<const double> input, double rate);

// True when any value is not finite.
bool AnyNonFinite(std::span<const double> values);
}  // namespace detail

}  // namespace kelvane
