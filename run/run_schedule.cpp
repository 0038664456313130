#include "run/run_schedule.h"

#include "model/accessibility_test.h"
#include "model/initialisation.h"
#include "model/learning.h"
#include "model/stimulus_exposure.h"

namespace kelvane {

void RandomStimulus(TargetSlots& slots) { slots.flags.fill(false); }

void TargetStimulus(TargetSlots& slots, UniformSource& random) {
    slots.flags.fill(false);
    int count = 0;
    while (count < kTargetPresentationsPerBlock) {
        const auto p = static_cast<int>(random.nextBelow(kPresentationsPerBlock)) + 1;
        if (!slots.showsTarget(p)) {
            slots.flags[p - 1] = true;
            ++count;
        }
    }
}

int PrepareRun(RunState& state, UniformSource& random, std::uint32_t seed, RunView& view) {
    random.reseed(seed);
    int attempts = 0;
    do {
        InitialiseNetwork(state.network, random);
        ++attempts;
        test_target(state.network, state.AccessibilityScore);
    } while (!PreparationAccepts(state.AccessibilityScore));
    view.PreparationAccepted(seed, attempts, state.AccessibilityScore);
    // The target panel shows the target this run presents, so it is drawn once
    // the network has qualified.
    view.TestPatternFrame(state.network);
    state.chart.CurrentScore = state.AccessibilityScore;
    view.AccessibilityFrame();
    return attempts;
}

void RunTrialBlock(RunState& state, UniformSource& random, RunView& view) {
    const int block = state.TrialBlock;
    view.ShowTrialBlock(block);
    RandomStimulus(state.slots);
    if (IsTargetBlock(block))
        TargetStimulus(state.slots, random);
    for (state.PresentationIndex = 1; state.PresentationIndex <= kPresentationsPerBlock;
         ++state.PresentationIndex) {
        stimulus_exposure(state.network, state.slots, state.PresentationIndex, random);
        correct_weights(state.network);
    }
    state.PresentationIndex = kPresentationsPerBlock;
    view.ActivationFrame(state.network);
    if (RedrawsWeights(block))
        view.WeightFrame(state.network);
    test_target(state.network, state.AccessibilityScore);
    state.chart.shift(state.AccessibilityScore);
    view.DrawProcess(block, state.chart);
}

void PerformRun(RunState& state, UniformSource& random, std::uint32_t seed, RunView& view) {
    PrepareRun(state, random, seed, view);
    for (state.TrialBlock = 1; state.TrialBlock <= kTrialBlocks; ++state.TrialBlock)
        RunTrialBlock(state, random, view);
    state.TrialBlock = kTrialBlocks;
    view.ReportEndOfJob();
}

}  // namespace kelvane
