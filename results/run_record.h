#pragma once
// What one run of a batch produced: its outcome (the preparation's attempts and
// score and every block's score, up to the block where a floating-point fault
// stopped it), with its place in the batch.

#include <cstddef>
#include <cstdint>

#include "run/run_outcome.h"
#include "run/run_parameters.h"

namespace kelvane {

struct RunRecord : RunOutcome {
    // 1-based position of the run in its batch.
    std::uint64_t run = 0;
    // 0-based position of the run's condition in a sweep.
    std::size_t condition = 0;
};

// Performs run `run` of a batch, whose preparation reseeds with `seed`, on the
// window's run engine. A floating-point fault or a failed preparation ends the
// run and is recorded.
RunRecord RecordRun(std::uint64_t run, std::uint32_t seed, const RunParameters& params);

}  // namespace kelvane
