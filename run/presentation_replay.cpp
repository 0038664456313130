#include "run/presentation_replay.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "model/floating_point_fault.h"
#include "model/random_source.h"
#include "model/stimulus_exposure.h"
#include "run/preparation_failed.h"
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

// Past its block's presentations a replay would run the whole block and settle
// a presentation the run never made, so such a place is refused before anything runs.
void CheckPlace(const ScheduleParameters& schedule, int block, int presentation) {
    if (block < 1 || block > schedule.blocks)
        throw std::out_of_range("block must be from 1 to " + std::to_string(schedule.blocks) +
                                "; found " + std::to_string(block));
    const int presentations = schedule.presentationsIn(block);
    if (presentation < 1 || presentation > presentations)
        throw std::out_of_range("block " + std::to_string(block) + " has presentations 1 to " +
                                std::to_string(presentations) + "; found " +
                                std::to_string(presentation));
}

// Replays blocks 1 .. block - 1 of a run whose state and stream stand where its
// first block begins, then records the chosen presentation of `block`.
PresentationReplay ReplayBlocks(RunState& state, const RunParameters& params, RandomSource& random,
                                int block, int presentation) {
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
        // Stopped where asked: the state is the block's up to this presentation.
    }
    // Its input drawn by the very draw the run made it with, at the network's size.
    PresentationReplay replay;
    replay.shownPattern = ShownPattern(state, presentation);
    replay.input = UnitValues(state.network.Units());
    const std::span<const double> input =
        DrawPresentationInput(replay.showedPattern() ? state.patterns.pattern(replay.shownPattern)
                                                     : std::span<const double>(),
                              params.model, random, replay.input);
    if (replay.showedPattern())
        std::copy(input.begin(), input.end(), replay.input.begin());
    replay.cycles = TraceSettling(state.network, replay.input, params.model);
    return replay;
}

// ReplayBlocks, a fault thrown as the ReplayFault of the block it struck in.
PresentationReplay ReplayFromBlockOne(RunState& state, const RunParameters& params,
                                      RandomSource& random, int block, int presentation) {
    try {
        return ReplayBlocks(state, params, random, block, presentation);
    } catch (const FloatingPointFault& fault) {
        throw ReplayFault(fault, FaultName(fault.kind()), state.trialBlock);
    }
}

}  // namespace

PresentationReplay ReplayPresentation(const RunParameters& params, std::uint32_t seed, int block,
                                      int presentation) {
    CheckPlace(params.schedule, block, presentation);
    RunState state;
    RandomSource random;
    RunEvents unseen;
    try {
        PrepareRun(state, params, random, seed, unseen);
    } catch (const PreparationFailed& failed) {
        throw ReplayFault(failed, kPreparationFailedName, 0);
    } catch (const FloatingPointFault& fault) {
        throw ReplayFault(fault, FaultName(fault.kind()), 0);
    }
    return ReplayFromBlockOne(state, params, random, block, presentation);
}

PresentationReplay ReplayPresentation(const RunParameters& params, std::uint32_t seed,
                                      const StartPoint& start, int block, int presentation) {
    CheckPlace(params.schedule, block, presentation);
    RunState state;
    RandomSource random;
    state.network = start.network;
    try {
        SetUpStartFrom(state, params, random, seed, start.scores, start.patternValues);
    } catch (const FloatingPointFault& fault) {
        throw ReplayFault(fault, FaultName(fault.kind()), 0);
    }
    return ReplayFromBlockOne(state, params, random, block, presentation);
}

}  // namespace kelvane
