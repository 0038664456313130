#include "run/run_ending.h"

#include "run/run_schedule.h"

namespace kelvane {

RunEnding RunToEnd(RunState& state, const RunParameters& params, UniformSource& random,
                   std::uint32_t seed, RunEvents& events) {
    // A state that ran before still holds its last block; the preparation has none.
    state.trialBlock = 0;
    return EndingOf([&] { PerformRun(state, params, random, seed, events); }, state, events);
}

}  // namespace kelvane
