/*
 * Turns the events of a run into a RunOutcome held by reference. NetworkAccepted or NetworkResumed
 * first sets the pattern count and the opening scores, BlockScored and BlockEnded then append
 * block by block, and RunFailed marks an ending other than completion. A completed run needs no
 * closing event, because an outcome with no failure mark already counts as completed.
 */
#include "run/run_recorder.h"

namespace kelvane {

RunRecorder::RunRecorder(RunOutcome& outcome, std::uint32_t seed, int blocks, KeptNetworks kept)
    : outcome_(outcome), kept_(kept) {
    outcome_ = RunOutcome{};
    outcome_.seed = seed;
    outcome_.weightsKept = kept == KeptNetworks::activationsAndWeights;
    // One row more than the blocks, for the accepted network as block 0: 10 blocks reserve 11.
    const auto rows = static_cast<std::size_t>(blocks) + 1;
    outcome_.scores.reserve(rows);
    if (kept != KeptNetworks::none)
        outcome_.networks.reserve(rows);
}

void RunRecorder::NetworkAccepted(std::uint32_t /*seed*/, int attempts,
                                  std::span<const double> scores, const NetworkState& net) {
    outcome_.attempts = attempts;
    outcome_.patterns = static_cast<int>(scores.size());
    // Room for the blocks was reserved for one score each.
    outcome_.scores.reserve(outcome_.scores.capacity() * scores.size());
    outcome_.scores.insert(outcome_.scores.end(), scores.begin(), scores.end());
    outcome_.scoredBlocks = 1;
    outcome_.target = net.TargetPattern;
    keepNetwork(net);
}

void RunRecorder::NetworkResumed(std::uint32_t /*seed*/, int attempts, int block, int patterns,
                                 std::span<const double> scores, const NetworkState& net) {
    outcome_.attempts = attempts;
    outcome_.patterns = patterns;
    outcome_.scores.reserve(outcome_.scores.capacity() * static_cast<std::size_t>(patterns));
    outcome_.scores.assign(scores.begin(), scores.end());
    outcome_.scoredBlocks = block + 1;
    outcome_.target = net.TargetPattern;
    // Empty placeholders take indices 0 to block - 1, so the resumed network, appended next, lands
    // at index `block`.
    if (kept_ != KeptNetworks::none)
        outcome_.networks.assign(static_cast<std::size_t>(block), NetworkSnapshot{UnitValues(0), UnitMatrix(0)});
    keepNetwork(net);
}

void RunRecorder::BlockScored(int block, std::span<const double> scores) {
    outcome_.scores.insert(outcome_.scores.end(), scores.begin(), scores.end());
    outcome_.scoredBlocks = block + 1;
}

void RunRecorder::BlockScoredInPart(int /*block*/, std::span<const double> scores) {
    outcome_.partialScores.assign(scores.begin(), scores.end());
}

void RunRecorder::BlockEnded(int /*block*/, const NetworkState& net) { keepNetwork(net); }

void RunRecorder::RunFailed(const RunEnding& ending) {
    switch (ending.how) {
    // EndingOf returns a completed run without calling RunFailed.
    case RunEnd::completed:
        break;
    case RunEnd::fault:
        outcome_.fault = ending.fault;
        // The fault's block is the first unscored one: a fault in block 3 leaves blocks 0 to 2, a
        // count of 3.
        outcome_.scoredBlocks = ending.block;
        break;
    case RunEnd::preparationFailed:
        outcome_.preparationFailed = true;
        // No network was accepted, so no earlier event has set the attempts.
        outcome_.attempts = ending.attempts;
        outcome_.scoredBlocks = 0;
        break;
    case RunEnd::stopped:
        // scoredBlocks stays as the last scored block left it.
        outcome_.stopped = true;
        break;
    }
}

void RunRecorder::keepNetwork(const NetworkState& net) {
    if (kept_ == KeptNetworks::none)
        return;
    NetworkSnapshot snapshot{net.Activation, UnitMatrix(0)};
    if (kept_ == KeptNetworks::activationsAndWeights)
        snapshot.weights = net.Weights;
    outcome_.networks.push_back(std::move(snapshot));
}

}  // namespace kelvane
