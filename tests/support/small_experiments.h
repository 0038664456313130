#pragma once
// The small experiments that the tests of stopping and resuming a run share,
// and the blocks they stop them in, so that the window's tests and the
// session's stop the same runs at the same places.

#include <cstdint>
#include <functional>
#include <span>

#include "experiment/experiment.h"

namespace kelvane::testing {

// Twelve blocks of a small network, the target shown in blocks 6 to 8.
Experiment ShortExperiment();

// Two patterns sharing a segment, one drawn whole, in two phases.
Experiment TwoPhases();

// A run stopped while block `block` runs: the first block, a block with the
// target, the block before the last, and with two patterns at the end of a
// phase and within the next.
struct StopPoint {
    const char* what;
    std::function<Experiment()> experiment;
    std::uint32_t seed;
    int block;
};

std::span<const StopPoint> StopPoints();

}  // namespace kelvane::testing
