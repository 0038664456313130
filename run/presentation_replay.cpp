#include "run/presentation_replay.h"

#include <algorithm>

#include "model/random_source.h"
#include "model/stimulus_exposure.h"
#include "run/run_schedule.h"
#include "run/run_stopped.h"

namespace kelvane {

namespace {

// Lets the block run up to the chosen presentation and stops it there, before
// that presentation is made: the state is then the run's at that moment.
class StopBeforePresentation final : public RunEvents {
public:
    explicit StopBeforePresentation(int presentation) : presentation_(presentation) {}
    // Asked once before every presentation, in order.
    bool KeepGoing() override { return ++asked_ < presentation_; }

private:
    int presentation_;
    int asked_ = 0;
};

// Replays blocks 1 .. block - 1 of a run whose state and stream stand where its
// first block begins, then records the chosen presentation of `block`.
PresentationReplay ReplayFromBlockOne(RunState& state, const RunParameters& params,
                                      RandomSource& random, int block, int presentation) {
    RunEvents unseen;
    for (state.trialBlock = 1; state.trialBlock < block; ++state.trialBlock)
        RunTrialBlock(state, params, random, unseen);

    // The chosen block, by the very code the run ran it with, up to the chosen
    // presentation.
    state.trialBlock = block;
    StopBeforePresentation stop(presentation);
    try {
        RunTrialBlock(state, params, random, stop);
    } catch (const RunStopped&) {
    }
    // Its input drawn by the very draw the run made it with, at the network's size.
    PresentationReplay replay;
    replay.shownPattern = ShownPattern(state, presentation);
    replay.input = UnitValues(state.network.Units());
    const std::span<const double> input = DrawPresentationInput(
        replay.showedPattern() ? state.patterns.pattern(replay.shownPattern)
                               : std::span<const double>(),
        params.model, random, replay.input);
    if (replay.showedPattern())
        std::copy(input.begin(), input.end(), replay.input.begin());
    replay.cycles = TraceSettling(state.network, replay.input, params.model);
    return replay;
}

}  // namespace

PresentationReplay ReplayPresentation(const RunParameters& params, std::uint32_t seed, int block,
                                      int presentation) {
    RunState state;
    RandomSource random;
    RunEvents unseen;
    PrepareRun(state, params, random, seed, unseen);
    return ReplayFromBlockOne(state, params, random, block, presentation);
}

PresentationReplay ReplayPresentation(const RunParameters& params, std::uint32_t seed,
                                      const StartPoint& start, int block, int presentation) {
    RunState state;
    RandomSource random;
    state.network = start.network;
    SetUpStartFrom(state, params, random, seed, start.scores, start.patternValues);
    return ReplayFromBlockOne(state, params, random, block, presentation);
}

}  // namespace kelvane
