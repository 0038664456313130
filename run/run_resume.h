#pragma once
// Continuing a run from a network kept after one of its blocks, or starting a
// new run from a kept network instead of preparing one. A run continued with the
// network, the scores and the random stream as they stood after block b gives
// every bit of the run made in one piece.

#include <cstdint>
#include <span>
#include <vector>

#include "model/network_state.h"
#include "model/random_source.h"
#include "run/run_ending.h"
#include "run/run_events.h"
#include "run/run_parameters.h"
#include "run/run_state.h"

namespace kelvane {

// Where a kept run stands: what its record held after block `block`.
struct ResumePoint {
    std::uint32_t seed = 0;
    // The preparation's attempts; 0 when the network came from elsewhere.
    int attempts = 0;
    // 0: the accepted network.
    int block = 0;
    int patterns = 1;
    // The scores of blocks 0..block, `patterns` each.
    std::vector<double> scores;
    // Every pattern's values, one after another in declaration order
    // (`patterns` x units). Empty: the network's target is the first pattern
    // and the experiment gives the others, which holds for a run of one pattern.
    std::vector<double> patternValues;
};

// Where a new run from a kept network begins, as plain values: the network
// (its target the first pattern), its latest scores (one per pattern) and
// every pattern's values as ResumePoint keeps them (empty for one pattern).
struct StartPoint {
    NetworkState network;
    std::vector<double> scores;
    std::vector<double> patternValues;
};

// Continues a run whose state holds the network after `point.block` (its units
// those of the experiment) and whose stream stands where that block left it:
// tells NetworkResumed, then runs blocks point.block + 1 .. blocks, and says how
// it ended as RunToEnd does. A point at the last block only completes.
RunEnding ResumeToEnd(RunState& state, const RunParameters& params, UniformSource& random,
                      const ResumePoint& point, RunEvents& events);

// A new run from a kept network: the stream is reseeded with `seed` and the
// blocks run from block 1 as after a preparation; block 0's scores are
// `scores`, the kept network's latest, and no networks were drawn.
// `patternValues` are every pattern's, as ResumePoint's; empty: the network's
// target is the one pattern.
RunEnding StartFromToEnd(RunState& state, const RunParameters& params, UniformSource& random,
                         std::uint32_t seed, std::span<const double> scores, RunEvents& events,
                         std::span<const double> patternValues = {});

// StartFromToEnd's set-up alone: reseeds the stream with `seed` and sets the
// state holding the kept network up to run blocks from block 1. Returns the
// point the run tells (NetworkResumed) before its blocks.
ResumePoint SetUpStartFrom(RunState& state, const RunParameters& params, UniformSource& random,
                           std::uint32_t seed, std::span<const double> scores,
                           std::span<const double> patternValues = {});

}  // namespace kelvane
