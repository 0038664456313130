#pragma once
// What one run of a batch produced: the preparation's attempts and score and
// every block's score, up to the block where a floating-point fault stopped it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/floating_point_fault.h"
#include "run/run_schedule.h"
#include "run/run_view.h"

namespace kelvane {

struct RunRecord {
    // 1-based position of the run in its batch.
    std::uint64_t run = 0;
    // 0-based position of the run's condition in a sweep.
    std::size_t condition = 0;
    // The seed the preparation gave to the random stream.
    std::uint32_t seed = 0;
    // Networks drawn by the preparation; 0 when a fault stopped the preparation itself.
    int attempts = 0;
    // Blocks 0 .. scoredBlocks - 1 have a score in `scores`: block 0 is the
    // preparation's accepted score, block b the score after block b.
    int scoredBlocks = 0;
    std::vector<double> scores;
    // Set when a fault stopped the run; it struck in block `scoredBlocks`.
    std::optional<FaultKind> fault;
    // Set when the preparation drew as many networks as it may (`attempts`) and
    // accepted none; no block was scored.
    bool preparationFailed = false;

    bool completed() const { return !fault.has_value() && !preparationFailed; }
    // "ok", or the fault's name, or "preparation failed".
    std::string_view status() const;
};

// Performs run `run` of a batch, whose preparation reseeds with `seed`, on the
// window's run engine. A floating-point fault or a failed preparation ends the
// run and is recorded.
RunRecord RecordRun(std::uint64_t run, std::uint32_t seed, const RunParameters& params);

// The same, while `watcher` is shown the run as it goes, for one who analyses
// its course: PreparationAccepted and TestPatternFrame with the network the
// preparation accepted, then DrawProcess and BlockEnded after each block.
RunRecord RecordRun(std::uint64_t run, std::uint32_t seed, const RunParameters& params,
                    RunView& watcher);

}  // namespace kelvane
