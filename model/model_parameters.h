#pragma once
// The numbers that define the network model: how many units, how wide the random
// draws, how the activations settle, how fast the weights learn and how the
// target's accessibility is tested. Handed to the model's operations as plain
// values; the defaults are the model's classic settings.

#include <vector>

#include "learning_rules.h"
#include "pattern_definitions.h"
#include "test_measures.h"

namespace kelvane {

struct ModelParameters {
    // Units of the network.
    int units = 40;
    // Standard deviation of the normal deviates of the target, the weights and
    // the random inputs (their mean is always 0).
    double deviateSd = 0.5;
    // Synchronous settling cycles per presentation.
    int settlingCycles = 50;
    // The activation rate: the drive of the net input and the decay toward 0.
    double activationRate = 0.3;
    // The learning rule's rate.
    double learningRate = 0.045;
    // The accessibility test blanks units 1..blankedUnits and completes them
    // from the others.
    int blankedUnits = 5;
    // A target given by the experiment (one value per unit, each in [-1, 1]);
    // empty: every initialisation draws the target afresh.
    std::vector<double> targetPattern;

    // The named random pieces patterns are made of, in the order they are drawn.
    std::vector<SegmentDefinition> segments;
    // The patterns, in declaration order; empty: one pattern, the target, drawn
    // or given by targetPattern and tested on units 1..blankedUnits.
    std::vector<PatternDefinition> patterns;
    // How the weights learn (learning_rules.h).
    LearningRule learningRule = LearningRule::delta;
    // Each step also moves every weight toward 0 by this share of itself; 0: no decay.
    double weightDecay = 0.0;
    // How a pattern's test completes its blanked units (test_measures.h).
    TestMeasure testMeasure = TestMeasure::completion;

    bool drawsTarget() const { return targetPattern.empty(); }
    // How many patterns the network is tested on.
    int patternCount() const { return patterns.empty() ? 1 : static_cast<int>(patterns.size()); }

    friend bool operator==(const ModelParameters&, const ModelParameters&) = default;
};

}  // namespace kelvane
