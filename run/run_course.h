#pragma once
// A run kept for looking at after it has ended: the parameters it ran with and
// its outcome, with the network after every block. Runs are exact, so the
// parameters and the seed are enough to replay any moment of it.

#include "run/run_outcome.h"
#include "run/run_parameters.h"

namespace kelvane {

struct RunCourse {
    RunParameters parameters;
    RunOutcome outcome;
};

}  // namespace kelvane
