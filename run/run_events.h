#pragma once
// What happens in a run, told as it happens: the network the preparation
// accepted, each block's start, learning, scores and end, and how the run
// ended. Those who listen decide what to make of it: the window draws its
// panels, a recorder keeps the run's outcome. Every call is made at the moment
// the run reaches it, so a listener that draws must make the drawing visible at once.
//
// Scores come as a list with one score per tested pattern, in the order the
// patterns are tested; the list points into the run's own state and is valid
// only during the call.

#include <cstdint>
#include <span>

#include "model/network_state.h"

namespace kelvane {

struct RunEnding;

class RunEvents {
public:
    virtual ~RunEvents() = default;

    // The preparation has accepted `net` after `attempts` initialisations, with
    // these scores; `seed` is the one it reseeded the random stream with.
    virtual void NetworkAccepted(std::uint32_t /*seed*/, int /*attempts*/,
                                 std::span<const double> /*scores*/, const NetworkState& /*net*/) {}

    // A run continues from a network kept after block `block` (0: the accepted
    // network) instead of preparing one: `scores` holds the scores of blocks
    // 0..block, `patterns` each, and `attempts` the preparation's (0 when the
    // network did not come from this run's preparation).
    virtual void NetworkResumed(std::uint32_t /*seed*/, int /*attempts*/, int /*block*/,
                                int /*patterns*/, std::span<const double> /*scores*/,
                                const NetworkState& /*net*/) {}

    // Block `block` (1..blocks) is about to run.
    virtual void BlockStarting(int /*block*/) {}

    // Asked before every presentation, and never more often: false stops the run
    // there (RunStopped). A listener that must stay responsive during a long run
    // may take a turn at its own events here.
    virtual bool KeepGoing() { return true; }

    // Block `block` has made all its presentations and learnt from them; `net`
    // is the network before the block's scores are taken.
    virtual void BlockLearned(int /*block*/, const NetworkState& /*net*/) {}

    // Block `block` is scored.
    virtual void BlockScored(int /*block*/, std::span<const double> /*scores*/) {}

    // A fault stopped the tests of block `block` (0: the accepted network's)
    // after these scores, the patterns' before the faulting one; told just
    // before the fault ends the run.
    virtual void BlockScoredInPart(int /*block*/, std::span<const double> /*scores*/) {}

    // Block `block` is over: `net` holds the activations and weights after it.
    virtual void BlockEnded(int /*block*/, const NetworkState& /*net*/) {}

    // The run has completed all its blocks.
    virtual void RunCompleted() {}

    // The run ended otherwise (a fault, a preparation that gave up, a stop);
    // told by RunToEnd (run_ending.h), which decides how a run ended.
    virtual void RunFailed(const RunEnding& /*ending*/) {}
};

}  // namespace kelvane
