#pragma once
// The record of one run: its seed, the preparation's attempts, the scores of
// every block it scored, how it ended and, when asked for, the network after
// every block. Filled by a RunRecorder (run_recorder.h) as the run goes.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/floating_point_fault.h"
#include "model/network_state.h"

namespace kelvane {

// The activations and the weights as a block left them; `weights` is empty
// (0 units) when the weights were not kept.
struct NetworkSnapshot {
    UnitValues activation;
    UnitMatrix weights;
};

// Up to this many units a window run keeps every block's weights, about 0.3 MB
// per block at 200 units; above it the weights of a long run would be too large.
inline constexpr int kMaxUnitsWithWeights = 200;

struct RunOutcome {
    // The seed the preparation reseeded the random stream with.
    std::uint32_t seed = 0;
    // Networks the preparation drew; 0 when a fault stopped the preparation itself.
    int attempts = 0;
    // Scores tested after each block, one per tested pattern: the recorder takes
    // it from the scores it is told; a record read from a runs file has one.
    int patterns = 1;
    // Blocks 0 .. scoredBlocks - 1 have their scores in `scores`, block after
    // block, `patterns` each: block 0 is the accepted network's, block b the
    // network's after block b.
    int scoredBlocks = 0;
    std::vector<double> scores;
    // Set when a fault stopped the run; it struck in block `scoredBlocks`.
    std::optional<FaultKind> fault;
    // When the fault struck in that block's tests: the scores of the patterns
    // tested before the faulting one, in declaration order (often none).
    std::vector<double> partialScores;
    // Set when the preparation drew as many networks as it may (`attempts`) and
    // accepted none; no block was scored.
    bool preparationFailed = false;
    // Set when the run was stopped on request before block `scoredBlocks` ended.
    bool stopped = false;

    // The accepted network's target (0 units while none was accepted).
    UnitValues target{0};
    // Whether `networks` hold the weights as well as the activations.
    bool weightsKept = false;
    // Kept only when the recorder was asked to: networks[0] is the accepted
    // network, networks[b] the network after block b.
    std::vector<NetworkSnapshot> networks;

    bool completed() const { return !fault.has_value() && !preparationFailed && !stopped; }
    // "ok", or the fault's name, or "preparation failed", or "stopped".
    std::string_view status() const;
    // The scores of block `block` (0 .. scoredBlocks - 1), one per tested pattern.
    std::span<const double> blockScores(int block) const;
    // Blocks after the preparation whose network was kept.
    int blocksDone() const { return networks.empty() ? 0 : static_cast<int>(networks.size()) - 1; }
};

}  // namespace kelvane
