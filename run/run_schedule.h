#pragma once
// One whole run, as a press of Start performs it: prepare a network whose
// target starts out inaccessible, then the schedule's blocks of presentations
// (by default 57 blocks of 20, the target shown in blocks 26-30 and 56-57), a
// score after every block.

#include <cstdint>

#include "model/random_source.h"
#include "run/preparation_failed.h"
#include "run/run_parameters.h"
#include "run/run_state.h"
#include "run/run_stopped.h"
#include "run/run_events.h"

namespace kelvane {

// Clears every flag.
void RandomStimulus(TargetSlots& slots);

// Exactly `targetPresentations` flags set, at places drawn uniformly from the
// stream; every draw counts, including those that hit a slot already set.
void TargetStimulus(TargetSlots& slots, int targetPresentations, UniformSource& random);

// The target slots of block `block`: all clear, then, in a target block, the
// schedule's target presentations drawn.
void ChooseTargetSlots(TargetSlots& slots, const ScheduleParameters& schedule, int block,
                       UniformSource& random);

// The slots of block `block` of a schedule with phases: all clear, then for
// each pattern the block's phase shows, in its order, `times` free slots drawn
// uniformly from the stream (a draw that hits a taken slot counts and is drawn
// again). Sizes the slots to the phase's presentations.
void ChoosePhaseSlots(TargetSlots& slots, const ScheduleParameters& schedule, int block,
                      UniformSource& random);

// Sizes the state for the experiment: the network (when it has another size),
// the pattern store, the scores and the slots with room for the longest block.
// The only allocations of a run, and none when the experiment stays.
void SizeRunState(RunState& state, const RunParameters& params);

// Sizes the state (SizeRunState), reseeds the stream
// with `seed`, then draws networks (PatternStore::DrawNetwork) until every
// pattern of the preparation, each tested even after one has missed, scores
// below the threshold; then tests every pattern of the accepted network (its
// block-0 scores) and tells it.
// Returns the number of networks drawn. Throws PreparationFailed when
// maxAttempts networks were drawn and none was accepted.
int PrepareRun(RunState& state, const RunParameters& params, UniformSource& random,
               std::uint32_t seed, RunEvents& events);

// The pattern (its index among the run's patterns) that presentation p of the
// current block shows, or -1 when it shows a random input.
int ShownPattern(const RunState& state, int presentation);

// One block's presentations, learning, drawings and score; TrialBlock must hold
// the block's number. Throws RunStopped before a presentation when the listener's
// KeepGoing() says so.
void RunTrialBlock(RunState& state, const RunParameters& params, UniformSource& random,
                   RunEvents& events);

// Blocks `firstBlock`..blocks, then the run's completion: the state holds the
// network after block firstBlock - 1 and the stream stands where that block left
// it. TrialBlock ends at the last block.
void RunBlocksFrom(RunState& state, const RunParameters& params, UniformSource& random,
                   int firstBlock, RunEvents& events);

// The whole run. A FloatingPointFault ends it where it stands and propagates to
// the caller; the state keeps what it had reached. PreparationFailed propagates
// likewise, before any block.
void PerformRun(RunState& state, const RunParameters& params, UniformSource& random,
                std::uint32_t seed, RunEvents& events);

}  // namespace kelvane
