#pragma once
// What one run of a batch produced: the preparation's attempts and score and
// every block's score, up to the block where a floating-point fault stopped it.

#include <array>
#include <cstdint>
#include <optional>

#include "model/floating_point_fault.h"
#include "run/run_schedule.h"

namespace kelvane {

// Block 0 is the preparation's accepted score, blocks 1..57 the score after each block.
inline constexpr int kScoredBlocks = kTrialBlocks + 1;

struct RunRecord {
    // 1-based position of the run in its batch.
    std::uint64_t run = 0;
    // The seed the preparation gave to the random stream.
    std::uint32_t seed = 0;
    // Networks drawn by the preparation; 0 when a fault stopped the preparation itself.
    int attempts = 0;
    // Blocks 0 .. scoredBlocks - 1 have a score in `scores`.
    int scoredBlocks = 0;
    std::array<double, kScoredBlocks> scores{};
    // Set when a fault stopped the run; it struck in block `scoredBlocks`.
    std::optional<FaultKind> fault;

    bool completed() const { return !fault.has_value(); }
};

// Performs run `run` of a batch, whose preparation reseeds with `seed`, on the
// window's run engine. A floating-point fault ends the run and is recorded.
RunRecord RecordRun(std::uint64_t run, std::uint32_t seed);

}  // namespace kelvane
