/*
 * Each run event reaches the recorder first, so the outcome already holds the block's seed,
 * attempts and scores when keep() copies them into a network. Scores shift the chart as they
 * arrive; a network is made at acceptance, at a resume from block 0 or at a block's end, if
 * wanted. State and random source are read through references at that moment, so both must outlive
 * the keeper.
 */
#include "network_file/network_keeper.h"

#include <utility>

namespace kelvane {

NetworkKeeper::NetworkKeeper(RunOutcome& outcome, std::uint32_t seed, int blocks,
                             const RunState& state, const RandomSource& random,
                             std::string experimentToml, std::string programVersion,
                             Wanted wanted, Keep keep, KeptNetworks kept)
    : recorder_(outcome, seed, blocks, kept),
      outcome_(outcome),
      blocks_(blocks),
      state_(state),
      random_(random),
      experimentToml_(std::move(experimentToml)),
      programVersion_(std::move(programVersion)),
      wanted_(std::move(wanted)),
      keep_(std::move(keep)) {}

void NetworkKeeper::NetworkAccepted(std::uint32_t seed, int attempts,
                                    std::span<const double> scores, const NetworkState& net) {
    recorder_.NetworkAccepted(seed, attempts, scores, net);
    // The chart follows the first pattern alone, the target, so scores must not be empty.
    chart_.shift(scores[0]);
    keep(0);
}

void NetworkKeeper::NetworkResumed(std::uint32_t seed, int attempts, int block, int patterns,
                                   std::span<const double> scores, const NetworkState& net) {
    // No shift here: a resumed run's chart comes from setChart, which must be called before this
    // event because keep(0) copies the chart at once.
    recorder_.NetworkResumed(seed, attempts, block, patterns, scores, net);
    // A run started from a network begins at block 0 with it; a continued run
    // has kept its blocks so far already.
    if (block == 0)
        keep(0);
}

void NetworkKeeper::BlockScored(int block, std::span<const double> scores) {
    recorder_.BlockScored(block, scores);
    chart_.shift(scores[0]);
}

// The record keeps the scores a fault left, as a recorder alone would.
void NetworkKeeper::BlockScoredInPart(int block, std::span<const double> scores) {
    // The chart stays at the last fully scored block.
    recorder_.BlockScoredInPart(block, scores);
}

void NetworkKeeper::BlockEnded(int block, const NetworkState& net) {
    recorder_.BlockEnded(block, net);
    keep(block);
}

void NetworkKeeper::RunFailed(const RunEnding& ending) { recorder_.RunFailed(ending); }

void NetworkKeeper::keep(int block) {
    if (!wanted_(block))
        return;
    // With blocks_ at 80, the network after block 80 is marked complete and the one after 79 is
    // not. The two texts are copied, not moved, since later blocks need them again.
    keep_(SaveNetwork(state_, random_, chart_, experimentToml_, programVersion_, outcome_.seed,
                      outcome_.attempts, block, block == blocks_, outcome_.scores));
}

}  // namespace kelvane
