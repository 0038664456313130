#include "run/run_schedule.h"

#include <algorithm>
#include <span>

#include "model/accessibility_score.h"
#include "model/initialisation.h"
#include "model/learning.h"
#include "model/stimulus_exposure.h"

namespace kelvane {

void RandomStimulus(TargetSlots& slots) { std::fill(slots.flags.begin(), slots.flags.end(), 0); }

void TargetStimulus(TargetSlots& slots, int targetPresentations, UniformSource& random) {
    RandomStimulus(slots);
    const auto slotCount = static_cast<std::uint32_t>(slots.count());
    int count = 0;
    while (count < targetPresentations) {
        const auto p = static_cast<int>(random.nextBelow(slotCount)) + 1;
        if (!slots.showsTarget(p)) {
            slots.flags[p - 1] = 1;
            ++count;
        }
    }
}

void ChooseTargetSlots(TargetSlots& slots, const ScheduleParameters& schedule, int block,
                       UniformSource& random) {
    RandomStimulus(slots);
    if (schedule.isTargetBlock(block))
        TargetStimulus(slots, schedule.targetPresentations, random);
}

int PrepareRun(RunState& state, const RunParameters& params, UniformSource& random,
               std::uint32_t seed, RunEvents& events) {
    const ScheduleParameters& schedule = params.schedule;
    // Sized once for the experiment: the same experiment never reallocates.
    state.targetSlots.flags.resize(static_cast<std::size_t>(schedule.presentations));
    if (state.network.Units() != params.model.units)
        state.network.Resize(params.model.units);
    random.reseed(seed);
    int attempts = 0;
    do {
        if (attempts == schedule.maxAttempts)
            throw PreparationFailed(schedule.preparationThreshold, attempts);
        InitialiseNetwork(state.network, params.model, random);
        ++attempts;
        test_target(state.network, params.model.blankedUnits, state.accessibilityScore);
    } while (!schedule.preparationAccepts(state.accessibilityScore));
    events.NetworkAccepted(seed, attempts, std::span<const double>(&state.accessibilityScore, 1),
                           state.network);
    return attempts;
}

void RunTrialBlock(RunState& state, const RunParameters& params, UniformSource& random,
                   RunEvents& events) {
    const ModelParameters& model = params.model;
    const ScheduleParameters& schedule = params.schedule;
    const int block = state.trialBlock;
    events.BlockStarting(block);
    ChooseTargetSlots(state.targetSlots, schedule, block, random);
    for (state.presentationIndex = 1; state.presentationIndex <= schedule.presentations;
         ++state.presentationIndex) {
        if (!events.KeepGoing()) [[unlikely]]
            throw RunStopped(block, state.presentationIndex);
        stimulus_exposure(state.network, model, state.targetSlots, state.presentationIndex, random);
        correct_weights(state.network, model);
    }
    state.presentationIndex = schedule.presentations;
    events.BlockLearned(block, state.network);
    test_target(state.network, model.blankedUnits, state.accessibilityScore);
    events.BlockScored(block, std::span<const double>(&state.accessibilityScore, 1));
    events.BlockEnded(block, state.network);
}

void RunBlocksFrom(RunState& state, const RunParameters& params, UniformSource& random,
                   int firstBlock, RunEvents& events) {
    const int blocks = params.schedule.blocks;
    for (state.trialBlock = firstBlock; state.trialBlock <= blocks; ++state.trialBlock)
        RunTrialBlock(state, params, random, events);
    state.trialBlock = blocks;
    events.RunCompleted();
}

void PerformRun(RunState& state, const RunParameters& params, UniformSource& random,
                std::uint32_t seed, RunEvents& events) {
    PrepareRun(state, params, random, seed, events);
    RunBlocksFrom(state, params, random, 1, events);
}

}  // namespace kelvane
