/*
 * Runs a learning step: correct_weights passes the network to the active kernel path, and the
 * scalar path passes it to the chosen rule's learn function. The detail helpers add computed
 * changes to the weights and, when a result is not finite, repeat the work in checked arithmetic
 * to raise the fault.
 */
#include "learning.h"

#include <algorithm>
#include <stdexcept>

#include "checked_arithmetic.h"
#include "kernel_paths.h"
#include "learning_rules.h"
#include "learning_step.h"
#include "settling.h"

namespace kelvane {

namespace detail {

// Never returns normally: either the checked rerun throws or the logic_error does, so the layout
// mark is cleared first.
void ReplayFaultyChanges(const NetworkState& net, const ModelParameters& params) {
    // The vector paths' copy of the weights, whose room holds the changes, is no
    // longer theirs once a step has faulted.
    net.Scratch.bySenderLayout = KernelWorkspace::kNoLayout;
    LearningRuleOf(params.learningRule).checkedChanges(net, params, net.Scratch.matrix.data());
    throw std::logic_error("learning replay found no fault in changes flagged as faulty");
}

// Stores each sum as it goes, so entries before the one that throws keep their new values.
void ApplyFaultyRow(std::span<double> weights, std::span<const double> change) {
    for (std::size_t k = 0; k < weights.size(); ++k)
        weights[k] = checked::Add(weights[k], change[k]);
    throw std::logic_error("learning found no fault in a row flagged as faulty");
}

// The rows of `change` are packed without padding: with 3 units, row 2 starts at element 6. Rows
// before a faulty one stay updated.
void AddChanges(NetworkState& net, const double* change) {
    const int units = net.Units();
    const auto width = static_cast<std::size_t>(units);
    // Each row's sums are found finite before the row is written.
    double* const updated = net.Scratch.next.data();
    for (int i = 0; i < units; ++i) {
        const std::span<double> weights = net.Weights[i];
        const std::span<const double> rowChange(change + static_cast<std::ptrdiff_t>(i) * units,
                                                width);
        for (std::size_t k = 0; k < width; ++k)
            updated[k] = weights[k] + rowChange[k];
        if (AnyNonFinite({updated, width})) [[unlikely]]
            ApplyFaultyRow(weights, rowChange);
        std::copy_n(updated, width, weights.data());
    }
}

}  // namespace detail

void CorrectWeightsScalar(NetworkState& net, const ModelParameters& params) {
    LearningRuleOf(params.learningRule).learn(net, params);
}

void correct_weights(NetworkState& net, const ModelParameters& params) {
    CorrectWeightsWith(ActiveKernelPath(), net, params);
}

}  // namespace kelvane
