#include "run/presentation_replay.h"

#include "model/initialisation.h"
#include "model/learning.h"
#include "model/random_source.h"
#include "model/stimulus_exposure.h"
#include "run/run_schedule.h"

namespace kelvane {

PresentationReplay ReplayPresentation(const RunParameters& params, std::uint32_t seed, int block,
                                      int presentation) {
    RunState state;
    RandomSource random;
    RunEvents unseen;
    PrepareRun(state, params, random, seed, unseen);
    for (state.trialBlock = 1; state.trialBlock < block; ++state.trialBlock)
        RunTrialBlock(state, params, random, unseen);

    // The chosen block as RunTrialBlock runs it, up to the chosen presentation.
    state.trialBlock = block;
    ChooseTargetSlots(state.targetSlots, params.schedule, block, random);
    for (int p = 1; p < presentation; ++p) {
        stimulus_exposure(state.network, params.model, state.targetSlots, p, random);
        correct_weights(state.network, params.model);
    }
    // Its input drawn as stimulus_exposure draws it.
    PresentationReplay replay;
    replay.showedTarget = state.targetSlots.showsTarget(presentation);
    if (replay.showedTarget) {
        replay.input = state.network.TargetPattern;
    } else {
        for (double& value : replay.input)
            value = NormalDeviate(0.0, params.model.deviateSd, random);
    }
    replay.cycles = TraceSettling(state.network, replay.input, params.model);
    return replay;
}

}  // namespace kelvane
