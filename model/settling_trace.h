#pragma once
// The settling of one presentation cycle by cycle, for inspection. A run never
// calls this: it keeps no per-cycle state. The inspector replays a run up to a
// presentation and settles that one presentation here instead.

#include <span>
#include <vector>

#include "model_parameters.h"
#include "network_state.h"

namespace kelvane {

// Row c holds the activations after c cycles; row 0 is the start, and the last
// row (params.settlingCycles) what Settle leaves in Activation.
using SettlingTrace = std::vector<UnitValues>;

// Settles exactly as Settle does, with the same bits in every row, and records
// the activations after each cycle. A fault propagates as from Settle, with the
// network in the same state; the trace made so far is then lost.
SettlingTrace TraceSettling(NetworkState& net, std::span<const double> input,
                            const ModelParameters& params);

}  // namespace kelvane
