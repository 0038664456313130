#pragma once
// The numbers that define the network model: how many units, how wide the random
// draws, how the activations settle, how fast the weights learn and how the
// target's accessibility is tested. Handed to the model's operations as plain
// values; the defaults are the model's classic settings.

#include <vector>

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
    // The delta rule's learning rate.
    double learningRate = 0.045;
    // The accessibility test blanks units 1..blankedUnits and completes them
    // from the others.
    int blankedUnits = 5;
    // A target given by the experiment (one value per unit, each in [-1, 1]);
    // empty: every initialisation draws the target afresh.
    std::vector<double> targetPattern;

    bool drawsTarget() const { return targetPattern.empty(); }

    friend bool operator==(const ModelParameters&, const ModelParameters&) = default;
};

}  // namespace kelvane
