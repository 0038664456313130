#pragma once
// Which runs the window makes as long runs: a run's work is about N * N
// multiply-adds per settling cycle, for every cycle, presentation and block. The
// default experiment's 91 million take some 10 ms, well under the time a person
// notices; a run of more than ten times that turns the window's event loop as it goes.

#include "run/run_parameters.h"

namespace kelvane {

inline constexpr double kLongRunWork = 1e9;

inline double RunWork(const RunParameters& params) {
    const double units = params.model.units;
    return units * units * params.model.settlingCycles * params.schedule.presentations *
           params.schedule.blocks;
}

}  // namespace kelvane
