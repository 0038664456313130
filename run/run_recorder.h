#pragma once
// Fills a run's outcome (run_outcome.h) from what the run tells as it goes.
// Performing the run with RunToEnd completes the record with how it ended.

#include <cstdint>

#include "run/run_ending.h"
#include "run/run_events.h"
#include "run/run_outcome.h"

namespace kelvane {

// Which networks the recorder keeps besides the scores.
enum class KeptNetworks {
    none,
    // The activations after every block.
    activations,
    // The activations and the weights after every block.
    activationsAndWeights,
};

class RunRecorder final : public RunEvents {
public:
    // Clears `outcome` for a run of `blocks` blocks whose preparation reseeds with
    // `seed`, and reserves room for all its scores and networks, so that
    // recording allocates nothing while the run goes.
    RunRecorder(RunOutcome& outcome, std::uint32_t seed, int blocks,
                KeptNetworks kept = KeptNetworks::none);

    void NetworkAccepted(std::uint32_t seed, int attempts, std::span<const double> scores,
                         const NetworkState& net) override;
    // Blocks before the resumed one keep empty networks (0 units) where networks are kept.
    void NetworkResumed(std::uint32_t seed, int attempts, int block, int patterns,
                        std::span<const double> scores, const NetworkState& net) override;
    void BlockScored(int block, std::span<const double> scores) override;
    void BlockScoredInPart(int block, std::span<const double> scores) override;
    void BlockEnded(int block, const NetworkState& net) override;
    void RunFailed(const RunEnding& ending) override;

private:
    void keepNetwork(const NetworkState& net);

    RunOutcome& outcome_;
    KeptNetworks kept_;
};

}  // namespace kelvane
