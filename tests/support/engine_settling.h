#pragma once
// A presentation's settling as the engine itself computes it, cycle by cycle,
// for tests only: the run is driven by the schedule's own functions up to the
// block, and the presentation is made by stimulus_exposure (the active kernel
// path) with 1, 2, ... cycles from copies of the state and the stream. Nothing
// here shares code with the replay the inspector uses.

#include <cstdint>
#include <vector>

#include "model/learning.h"
#include "model/random_source.h"
#include "model/stimulus_exposure.h"
#include "run/run_schedule.h"

namespace kelvane::testing {

// Row c: the activations after c cycles of presentation `presentation` of
// block `block`, row 0 those before it.
inline std::vector<UnitValues> EngineSettling(const RunParameters& params, std::uint32_t seed,
                                              int block, int presentation) {
    RunState state;
    RandomSource random;
    RunEvents unseen;
    PrepareRun(state, params, random, seed, unseen);
    for (state.trialBlock = 1; state.trialBlock < block; ++state.trialBlock)
        RunTrialBlock(state, params, random, unseen);
    ChooseTargetSlots(state.targetSlots, params.schedule, block, random);
    for (int p = 1; p < presentation; ++p) {
        stimulus_exposure(state.network, params.model, state.targetSlots, p, random);
        correct_weights(state.network, params.model);
    }
    std::vector<UnitValues> rows{state.network.Activation};
    for (int c = 1; c <= params.model.settlingCycles; ++c) {
        NetworkState net = state.network;
        RandomSource stream = random;
        ModelParameters upTo = params.model;
        upTo.settlingCycles = c;
        stimulus_exposure(net, upTo, state.targetSlots, presentation, stream);
        rows.push_back(net.Activation);
    }
    return rows;
}

}  // namespace kelvane::testing
