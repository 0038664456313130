#pragma once
// The records the window's runs read and write: the experiment in force, the
// run's state and its random stream, and how Starts are seeded. Owned by the
// application (AppState adds the window's own drawing records), so that the
// tests drive the same records the window runs on.

#include <cstdint>
#include <optional>

#include "experiment/experiment.h"
#include "model/random_source.h"
#include "run/run_state.h"
#include "ui/session/long_run.h"

namespace kelvane {

struct SessionState {
    // What a Start runs: the default experiment unless one was opened.
    Experiment experiment;
    RunState run;
    RandomSource random;
    // When set, the k-th Start reseeds with firstSeed + k - 1 instead of the
    // clock, so a window run can be repeated (and matched with the batch tool).
    std::optional<std::uint32_t> firstSeed;
    std::uint32_t startsSoFar = 0;
    // Runs of more work than this (RunWork) are made as long runs.
    double longRunWork = kLongRunWork;
};

// The seed for the next Start's preparation.
inline std::uint32_t NextRunSeed(SessionState& state) {
    const std::uint32_t k = state.startsSoFar++;
    return state.firstSeed ? *state.firstSeed + k : ClockSeed();
}

}  // namespace kelvane
