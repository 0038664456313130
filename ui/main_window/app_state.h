#pragma once
// Everything the window's operations read and write, owned by the application
// and handed to the window, so that each piece can also be driven alone.

#include <cstdint>
#include <optional>

#include "experiment/experiment.h"
#include "model/random_source.h"
#include "run/run_state.h"
#include "ui/main_window/long_run.h"
#include "ui/panels/weight_draw_order.h"

namespace kelvane {

struct AppState {
    // What a Start runs: the default experiment unless one was opened.
    Experiment experiment;
    RunState run;
    WeightDrawOrder drawOrder;
    RandomSource random;
    // When set, the k-th Start reseeds with firstSeed + k - 1 instead of the
    // clock, so a window run can be repeated (and matched with the batch tool).
    std::optional<std::uint32_t> firstSeed;
    std::uint32_t startsSoFar = 0;
    // Runs of more work than this (RunWork) are made as long runs.
    double longRunWork = kLongRunWork;
};

// The seed for the next Start's preparation.
inline std::uint32_t NextRunSeed(AppState& app) {
    const std::uint32_t k = app.startsSoFar++;
    return app.firstSeed ? *app.firstSeed + k : ClockSeed();
}

}  // namespace kelvane
