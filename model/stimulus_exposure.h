#pragma once
// One presentation: choose the external input (the target, or a fresh random
// pattern) and let the activations settle under it.

#include <span>

#include "model_parameters.h"
#include "network_state.h"
#include "random_source.h"
#include "target_slots.h"

namespace kelvane {

// Presentation p (1..slots.count()) of the current block. A target presentation
// draws nothing; a random one draws one normal deviate per unit (mean 0, the
// parameters' standard deviation, not clamped), in unit order, before the first
// cycle.
void stimulus_exposure(NetworkState& net, const ModelParameters& params, const TargetSlots& slots,
                       int presentation, UniformSource& random);

// A presentation of `shown` (one value per unit), or of a random input drawn as
// above when `shown` is empty.
void PresentInput(NetworkState& net, const ModelParameters& params, std::span<const double> shown,
                  UniformSource& random);

}  // namespace kelvane
