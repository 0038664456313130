#pragma once
// One presentation: choose the external input (the target, or a fresh random
// pattern) and let the activations settle under it.

#include <span>

#include "model_parameters.h"
#include "network_state.h"
#include "random_source.h"
#include "target_slots.h"
#include "unit_storage.h"

namespace kelvane {

// The external input of one presentation: `shown` (one value per unit) when it
// shows a pattern, drawing nothing; else a random input drawn into
// `randomInput`, one normal deviate per unit of `randomInput` (mean 0, the
// parameters' standard deviation, not clamped), in unit order. Every presentation
// of a run and every replay of one draws its input here, so that the two cannot
// come apart.
std::span<const double> DrawPresentationInput(std::span<const double> shown,
                                              const ModelParameters& params, UniformSource& random,
                                              std::span<double> randomInput);

// Presentation p (1..slots.count()) of the current block. A target presentation
// draws nothing; a random one draws its input as DrawPresentationInput does.
void stimulus_exposure(NetworkState& net, const ModelParameters& params, const TargetSlots& slots,
                       int presentation, UniformSource& random);

// A presentation of `shown` (one value per unit), or of a random input drawn as
// above when `shown` is empty.
void PresentInput(NetworkState& net, const ModelParameters& params, std::span<const double> shown,
                  UniformSource& random);

}  // namespace kelvane
