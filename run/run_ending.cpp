#include "run/run_ending.h"

#include "run/run_schedule.h"

namespace kelvane {

RunEnding RunToEnd(RunState& state, const RunParameters& params, UniformSource& random,
                   std::uint32_t seed, RunEvents& events) {
    RunEnding ending;
    // A state that ran before still holds its last block; the preparation has none.
    state.trialBlock = 0;
    try {
        PerformRun(state, params, random, seed, events);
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
