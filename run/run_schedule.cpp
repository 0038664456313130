/*
 * Carries a run from a drawn network through its blocks, with the RunState record and the random
 * stream passed from step to step. Preparation sizes the state, seeds the stream and draws
 * networks until one is accepted; each block then picks its slots, presents and learns, tests the
 * patterns and tells the listener. Slot choice, network drawing and presentations share one
 * stream, so changing the order or number of draws changes what follows. Exceptions pass through
 * to the caller, and the counters in the state show where the run stood.
 */
#include "run/run_schedule.h"

#include <algorithm>
#include <span>

#include "model/accessibility_score.h"
#include "model/initialisation.h"
#include "model/floating_point_fault.h"
#include "model/learning.h"
#include "model/stimulus_exposure.h"

namespace kelvane {

// Only the flags are cleared. Pattern indexes in `shown` may stay from an earlier block, because
// ShownPattern looks at the flag first.
void RandomStimulus(TargetSlots& slots) { std::fill(slots.flags.begin(), slots.flags.end(), 0); }

void TargetStimulus(TargetSlots& slots, int targetPresentations, UniformSource& random) {
    RandomStimulus(slots);
    const auto slotCount = static_cast<std::uint32_t>(slots.count());
    int count = 0;
    // Ends only if targetPresentations is at most the number of slots. A draw that hits a set slot
    // leaves count as it is, so 10 targets in 20 slots take at least 10 draws.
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
    // Needed in blocks without the target too: by default block 31 would otherwise show the target
    // where block 30 did.
    RandomStimulus(slots);
    if (schedule.isTargetBlock(block))
        TargetStimulus(slots, schedule.targetPresentations, random);
}

void ChoosePhaseSlots(TargetSlots& slots, const ScheduleParameters& schedule, int block,
                      UniformSource& random) {
    // The block must lie in 1..totalBlocks() of a schedule with phases, since phaseOf gives
    // nullptr otherwise.
    const SchedulePhase& phase = *schedule.phaseOf(block);
    const int presentations = schedule.presentationsOf(phase);
    // Within the room PrepareRun made: no allocation.
    slots.flags.resize(static_cast<std::size_t>(presentations));
    slots.shown.resize(static_cast<std::size_t>(presentations));
    RandomStimulus(slots);
    const auto slotCount = static_cast<std::uint32_t>(presentations);
    // Patterns share the slots, so show.size() * times must not exceed the presentations or the
    // inner loop cannot end. With two patterns shown 3 times in 20 slots, the second finds 17 free
    // and 14 slots stay random.
    for (const int pattern : phase.show) {
        int count = 0;
        while (count < phase.times) {
            const auto p = static_cast<int>(random.nextBelow(slotCount)) + 1;
            if (!slots.showsTarget(p)) {
                slots.flags[static_cast<std::size_t>(p - 1)] = 1;
                slots.shown[static_cast<std::size_t>(p - 1)] = static_cast<std::uint16_t>(pattern);
                ++count;
            }
        }
    }
}

namespace {

// Tests every pattern in declaration order into state.scores. A fault tells the
// scores before the faulting pattern's, then propagates.
void TestEveryPattern(RunState& state, const ModelParameters& model, int block, RunEvents& events) {
    const int count = state.patterns.count();
    for (int k = 0; k < count; ++k) {
        try {
            TestPattern(state.network, state.patterns.pattern(k), state.patterns.blanked(k), model,
                        state.scores[static_cast<std::size_t>(k)]);
        } catch (const FloatingPointFault&) {
            // If pattern 2 faults, the listener gets scores 0 and 1; if pattern 0 does, an empty
            // span. The entries after the fault may still hold an earlier test's scores, so they
            // are not passed on.
            events.BlockScoredInPart(
                block, std::span<const double>(state.scores.data(), static_cast<std::size_t>(k)));
            throw;
        }
    }
    state.accessibilityScore = state.scores.front();
}

// Whether the preparation accepts the drawn network: every one of its patterns,
// all of them tested, scores below the threshold.
bool PreparationAccepts(RunState& state, const RunParameters& params) {
    const ScheduleParameters& schedule = params.schedule;
    if (schedule.preparationPatterns.empty()) {
        double& score = state.scores.front();
        TestPattern(state.network, state.patterns.pattern(0), state.patterns.blanked(0),
                    params.model, score);
        return schedule.preparationAccepts(score);
    }
    bool accepted = true;
    for (const int k : schedule.preparationPatterns) {
        double& score = state.scores[static_cast<std::size_t>(k)];
        TestPattern(state.network, state.patterns.pattern(k), state.patterns.blanked(k),
                    params.model, score);
        // The test stands before this line, outside the `&&`, so a miss cannot skip the patterns
        // that follow.
        accepted = accepted && schedule.preparationAccepts(score);
    }
    return accepted;
}

}  // namespace

void SizeRunState(RunState& state, const RunParameters& params) {
    const ScheduleParameters& schedule = params.schedule;
    // Sized once for the experiment: the same experiment never reallocates.
    const auto most = static_cast<std::size_t>(schedule.mostPresentations());
    state.targetSlots.flags.reserve(most);
    state.targetSlots.shown.reserve(most);
    state.targetSlots.flags.resize(static_cast<std::size_t>(schedule.presentations));
    // TargetStimulus sets flags alone, so these zeros make a shown slot mean pattern 0 when there
    // are several patterns but no phases. They also wipe indexes left by an earlier experiment.
    state.targetSlots.shown.assign(static_cast<std::size_t>(schedule.presentations), 0);
    // PlaceAtPoint calls this with a kept network already in the state and has checked its units,
    // so that network is not resized.
    if (state.network.Units() != params.model.units)
        state.network.Resize(params.model.units);
    state.patterns.Prepare(params.model);
    // Must follow Prepare, which sets up the store for this model, as the count is read from it.
    state.scores.assign(static_cast<std::size_t>(state.patterns.count()), 0.0);
}

int PrepareRun(RunState& state, const RunParameters& params, UniformSource& random,
               std::uint32_t seed, RunEvents& events) {
    const ScheduleParameters& schedule = params.schedule;
    const ModelParameters& model = params.model;
    SizeRunState(state, params);
    random.reseed(seed);
    int attempts = 0;
    do {
        // Checked before drawing: with maxAttempts 3, the third network is still tested, and the
        // throw comes in place of a fourth draw.
        if (attempts == schedule.maxAttempts)
            throw PreparationFailed(schedule.preparationThreshold, attempts);
        state.patterns.DrawNetwork(state.network, model, random);
        ++attempts;
    } while (!PreparationAccepts(state, params));
    // PreparationAccepts fills only the scores it tested, so all are tested again here, which also
    // sets accessibilityScore. A fault here leaves NetworkAccepted untold.
    TestEveryPattern(state, model, 0, events);
    events.NetworkAccepted(seed, attempts, state.scores, state.network);
    return attempts;
}

int ShownPattern(const RunState& state, int presentation) {
    if (!state.targetSlots.showsTarget(presentation))
        return -1;
    // With one pattern every shown slot shows it, whatever the slots hold.
    return state.patterns.count() == 1 ? 0 : state.targetSlots.patternAt(presentation);
}

void RunTrialBlock(RunState& state, const RunParameters& params, UniformSource& random,
                   RunEvents& events) {
    const ModelParameters& model = params.model;
    const ScheduleParameters& schedule = params.schedule;
    const int block = state.trialBlock;
    events.BlockStarting(block);
    if (schedule.phases.empty())
        ChooseTargetSlots(state.targetSlots, schedule, block, random);
    else
        ChoosePhaseSlots(state.targetSlots, schedule, block, random);
    const int presentations = state.targetSlots.count();
    // The counter lives in the state so that an exception leaves it at the presentation it
    // interrupted.
    for (state.presentationIndex = 1; state.presentationIndex <= presentations;
         ++state.presentationIndex) {
        if (!events.KeepGoing()) [[unlikely]]
            throw RunStopped(block, state.presentationIndex);
        const int shown = ShownPattern(state, state.presentationIndex);
        PresentInput(state.network, model,
                     shown < 0 ? std::span<const double>() : state.patterns.pattern(shown), random);
        correct_weights(state.network, model);
    }
    // The loop leaves the index one too high, 21 after 20 presentations.
    state.presentationIndex = presentations;
    events.BlockLearned(block, state.network);
    TestEveryPattern(state, model, block, events);
    events.BlockScored(block, state.scores);
    events.BlockEnded(block, state.network);
}

void RunBlocksFrom(RunState& state, const RunParameters& params, UniformSource& random,
                   int firstBlock, RunEvents& events) {
    const int blocks = params.schedule.totalBlocks();
    // Resuming after block 57 of 57 passes firstBlock 58: no block runs, the counter is set back
    // to 57 and completion is still told.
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
