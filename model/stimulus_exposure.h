#pragma once
// One presentation: choose the external input (the target, or a fresh random
// pattern) and let the activations settle under it.

#include "network_state.h"
#include "random_source.h"
#include "target_slots.h"

namespace kelvane {

// Presentation p (1..20) of the current block. A target presentation draws
// nothing; a random one draws 40 normal deviates (mean 0, sd 0.5, not clamped),
// in unit order, before the first cycle.
void stimulus_exposure(NetworkState& net, const TargetSlots& slots, int presentation,
                       UniformSource& random);

}  // namespace kelvane
