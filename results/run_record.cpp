/*
 * Plays one run from a fresh state and random source, with a recorder attached to the returned
 * record; the condition is left to the caller.
 */
#include "results/run_record.h"

#include "model/random_source.h"
#include "run/run_ending.h"
#include "run/run_recorder.h"
#include "run/run_state.h"

namespace kelvane {

RunRecord RecordRun(std::uint64_t run, std::uint32_t seed, const RunParameters& params) {
    RunRecord record;
    RunRecorder recorder(record, seed, params.schedule.blocks);
    record.run = run;
    RunState state;
    RandomSource random;
    RunToEnd(state, params, random, seed, recorder);
    return record;
}

}  // namespace kelvane
