#pragma once
// The network the batch tool's --save-blocks keeps after one block of a run:
// what a run stopped after that block must have kept, wherever it was stopped.

#include <cstdint>

#include "experiment/experiment.h"
#include "network_file/saved_network.h"

namespace kelvane::testing {

// Runs `experiment` from `seed` to its end as the batch tool does and keeps the
// network after block `block` (a failed expectation where there is none).
SavedNetwork BatchToolsNetwork(const Experiment& experiment, std::uint32_t seed, int block);

}  // namespace kelvane::testing
