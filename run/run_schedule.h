#pragma once
// One whole run, as a press of Start performs it: prepare a network whose
// target starts out inaccessible, then 57 blocks of 20 presentations with the
// target shown in blocks 26-30 and 56-57, a score after every block.

#include <cstdint>

#include "model/random_source.h"
#include "run/run_state.h"
#include "run/run_view.h"

namespace kelvane {

inline constexpr int kTrialBlocks = 57;
inline constexpr int kTargetPresentationsPerBlock = 10;
inline constexpr double kPreparationThreshold = 0.05;

// Blocks in which 10 of the 20 presentations show the target.
constexpr bool IsTargetBlock(int block) { return (block >= 26 && block <= 30) || block >= 56; }

// Blocks after which the weight panel is redrawn: 1, 6, 11, ..., 56.
constexpr bool RedrawsWeights(int block) { return block % 5 == 1; }

// The preparation keeps a network whose score is strictly below 0.05; a score
// that is not a number is not below it.
constexpr bool PreparationAccepts(double score) { return score < kPreparationThreshold; }

// Clears all 20 flags.
void RandomStimulus(TargetSlots& slots);

// Exactly 10 flags set, at places drawn uniformly from the stream; every draw
// counts, including those that hit a slot already set.
void TargetStimulus(TargetSlots& slots, UniformSource& random);

// Reseeds the stream with `seed`, then initialises and tests networks until the
// score is below 0.05; shows the accepted target and the empty chart. Returns
// the number of networks drawn.
int PrepareRun(RunState& state, UniformSource& random, std::uint32_t seed, RunView& view);

// One block's presentations, learning, drawings and score; TrialBlock must hold
// the block's number.
void RunTrialBlock(RunState& state, UniformSource& random, RunView& view);

// The whole run. A FloatingPointFault ends it where it stands and propagates to
// the caller; the state keeps what it had reached.
void PerformRun(RunState& state, UniformSource& random, std::uint32_t seed, RunView& view);

}  // namespace kelvane
