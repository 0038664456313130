#pragma once
// Everything a run reads and writes besides the random stream, in one record
// that the application owns and hands to the schedule.

#include <vector>

#include "model/network_state.h"
#include "model/pattern_store.h"
#include "model/target_slots.h"

namespace kelvane {

// The model's descriptions call the three numbers AccessibilityScore, TrialBlock and
// PresentationIndex; here they are members like the others.
struct RunState {
    NetworkState network;
    TargetSlots targetSlots;
    // Every pattern of the network being run, and the units each test blanks.
    PatternStore patterns;
    // The last test's score of every pattern, in declaration order.
    std::vector<double> scores;
    // The last result of the accessibility test of the first pattern (the target).
    double accessibilityScore = 0.0;
    // The block being run (1..blocks), 0 before the first run.
    int trialBlock = 0;
    // The presentation being made within the block (1..presentations).
    int presentationIndex = 0;
};

}  // namespace kelvane
