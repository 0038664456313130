#pragma once
// The model's three calls written the plain way, one operation after the other
// in the documented order, each result classified on its own: the oracle that
// the fuzzer holds the real calls to. It gives the same bits, raises the same
// fault kind at the same operation and leaves the same partial state, but is
// slow; it is never used by the program.
//
// Classification of an operation whose result is not finite: an operand that
// is not finite, or a NaN from finite operands, is an invalid operation; an
// infinity from a finite non-zero number divided by zero, or from the
// logarithm of zero, is a division by zero; any other infinity from finite
// operands is an overflow.

#include "model/model_parameters.h"
#include "model/network_state.h"
#include "model/random_source.h"
#include "model/target_slots.h"

namespace kelvane::fuzz {

void ReferenceTestTarget(const NetworkState& net, const ModelParameters& params, double& score);
void ReferenceStimulusExposure(NetworkState& net, const ModelParameters& params,
                               const TargetSlots& slots, int presentation, UniformSource& random);
void ReferenceCorrectWeights(NetworkState& net, const ModelParameters& params);

}  // namespace kelvane::fuzz
