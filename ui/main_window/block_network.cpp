/*
 * Makes a recorded run again from its seed and saves the network as it stands at the end of one
 * block. NetworkAtBlock enters the run the way the original did and passes it a BlockCatcher. The
 * catcher watches the run's state and random source by reference, so the network has to be taken
 * inside a callback, before the run moves on. Callbacks that carry results hand them to the
 * recorder first, because saving reads the outcome it fills.
 */
#include "ui/main_window/block_network.h"

#include <optional>
#include <stdexcept>

#include "experiment/experiment_file.h"
#include "network_file/run_from_network.h"
#include "run/run_ending.h"
#include "run/run_recorder.h"
#include "run/run_schedule.h"

namespace kelvane {

namespace {

// Records the run again and takes its network at the end of the wanted block,
// then stops it at its next presentation.
class BlockCatcher final : public RunEvents {
public:
    BlockCatcher(const WindowRun& run, int block, const RunState& state,
                 const RandomSource& random)
        : recorder_(outcome_, run.course.outcome.seed, run.course.parameters.schedule.blocks,
                    KeptNetworks::none),
          run_(run),
          block_(block),
          state_(state),
          random_(random) {}

    void NetworkAccepted(std::uint32_t seed, int attempts, std::span<const double> scores,
                         const NetworkState& net) override {
        recorder_.NetworkAccepted(seed, attempts, scores, net);
        chart_.shift(scores.front());
        take(0);
    }
    // The chart takes the first of the last `patterns` scores: with 12 scores and 4 patterns that
    // is scores[8], the counterpart of the scores.front() that BlockScored shifts in.
    void NetworkResumed(std::uint32_t seed, int attempts, int block, int patterns,
                        std::span<const double> scores, const NetworkState& net) override {
        recorder_.NetworkResumed(seed, attempts, block, patterns, scores, net);
        // A run from an opened network: the chart starts from its latest score.
        chart_ = ChartHistory{0.0, scores[scores.size() - static_cast<std::size_t>(patterns)]};
        take(block);
    }
    // Turns false once a network is caught, so the remaining blocks are not run.
    bool KeepGoing() override { return !caught; }
    void BlockScored(int block, std::span<const double> scores) override {
        recorder_.BlockScored(block, scores);
        chart_.shift(scores.front());
    }
    void BlockEnded(int block, const NetworkState& net) override {
        recorder_.BlockEnded(block, net);
        take(block);
    }

    std::optional<SavedNetwork> caught;

private:
    void take(int block) {
        if (block != block_ || caught)
            return;
        // With a schedule of 57 blocks, the comparison is true for block 57 and false for block
        // 56.
        caught = SaveNetwork(state_, random_, chart_, ExperimentToToml(run_.experiment),
                             KELVANE_VERSION, outcome_.seed, outcome_.attempts, block,
                             block == run_.course.parameters.schedule.blocks, outcome_.scores);
    }

    // Must stay declared before recorder_, which is constructed on it.
    RunOutcome outcome_;
    RunRecorder recorder_;
    const WindowRun& run_;
    int block_;
    const RunState& state_;
    const RandomSource& random_;
    ChartHistory chart_;
};

}  // namespace

SavedNetwork NetworkAtBlock(const WindowRun& run, int block) {
    const RunParameters& params = run.course.parameters;
    const std::uint32_t seed = run.course.outcome.seed;
    RunState state;
    RandomSource random;
    BlockCatcher catcher(run, block, state, random);
    // A run that began from an opened network needs that network as well as the seed to come out
    // the same.
    if (run.startedFrom)
        RunFromSavedNetwork(*run.startedFrom, FromNetwork::start, state, params, random, seed,
                            catcher);
    else
        RunToEnd(state, params, random, seed, catcher);
    if (!catcher.caught)
        throw std::runtime_error("the run did not reach block " + std::to_string(block));
    return *std::move(catcher.caught);
}

}  // namespace kelvane
