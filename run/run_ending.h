#pragma once
// How a run ended, decided in one place from what the schedule returned or
// threw, for everyone who performs runs: the window, the batch, Python.

#include <cstdint>

#include "model/floating_point_fault.h"
#include "model/random_source.h"
#include "run/run_events.h"
#include "run/run_parameters.h"
#include "run/preparation_failed.h"
#include "run/run_state.h"
#include "run/run_stopped.h"

namespace kelvane {

enum class RunEnd {
    // All the blocks ran.
    completed,
    // A floating-point fault stopped the run in block `block` (0: the preparation).
    fault,
    // The preparation drew `attempts` networks, as many as it may, and accepted none.
    preparationFailed,
    // The listener asked to stop before presentation `presentation` of block `block`.
    stopped,
};

struct RunEnding {
    RunEnd how = RunEnd::completed;
    // Which fault, when how == RunEnd::fault.
    FaultKind fault = FaultKind::Overflow;
    // Where a fault struck or the run was stopped.
    int block = 0;
    int presentation = 0;
    // Networks drawn by a preparation that failed.
    int attempts = 0;

    friend bool operator==(const RunEnding&, const RunEnding&) = default;
};

// Performs the run (PerformRun) and says how it ended. A fault, a failed
// preparation or a stop ends the run where it stands and is told to `events`
// (RunFailed) before it is returned; any other exception is a fault of the
// program and propagates. The state keeps what the run had reached; its
// TrialBlock is 0 while the preparation runs.
RunEnding RunToEnd(RunState& state, const RunParameters& params, UniformSource& random,
                   std::uint32_t seed, RunEvents& events);

// Performs `perform`, a run or its continuation on `state`, and says how it
// ended, as RunToEnd does.
template <class Perform>
RunEnding EndingOf(const Perform& perform, const RunState& state, RunEvents& events) {
    RunEnding ending;
    try {
        perform();
        return ending;
    } catch (const FloatingPointFault& fault) {
        ending.how = RunEnd::fault;
        ending.fault = fault.kind();
        // 0 while preparing, else the block in progress: the first block left unscored.
        ending.block = state.trialBlock;
    } catch (const PreparationFailed& failure) {
        ending.how = RunEnd::preparationFailed;
        ending.attempts = failure.attempts();
    } catch (const RunStopped& stop) {
        ending.how = RunEnd::stopped;
        ending.block = stop.block();
        ending.presentation = stop.presentation();
    }
    events.RunFailed(ending);
    return ending;
}

}  // namespace kelvane
