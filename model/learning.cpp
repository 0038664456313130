#include "learning.h"

#include <stdexcept>

#include "checked_arithmetic.h"
#include "kernel_paths.h"
#include "settling.h"

namespace kelvane {

namespace detail {

void ReplayFaultyChanges(const NetworkState& net, double learningRate) {
    using namespace checked;
    for (int i = 0; i < kUnits; ++i) {
        double h = 0.0;
        for (int j = 0; j < kUnits; ++j)
            h = Add(h, Mul(net.Activation[j], net.Weights[i][j]));
        const double e = Sub(net.Activation[i], h);
        for (int k = 0; k < kUnits; ++k)
            if (k != i)
                Mul(Mul(learningRate, e), net.Activation[k]);
    }
    throw std::logic_error("learning replay found no fault in changes flagged as faulty");
}

void ApplyFaultyRow(std::span<double> weights, std::span<const double> change) {
    for (std::size_t k = 0; k < weights.size(); ++k)
        weights[k] = checked::Add(weights[k], change[k]);
    throw std::logic_error("learning found no fault in a row flagged as faulty");
}

}  // namespace detail

namespace {

using ChangeMatrix = std::array<UnitValues, kUnits>;

// Adds one row of changes. A non-finite sum is found before the row is written.
void ApplyRow(UnitValues& weights, const UnitValues& change) {
    UnitValues updated;
    for (int k = 0; k < kUnits; ++k)
        updated[k] = weights[k] + change[k];
    if (detail::AnyNonFinite(updated)) [[unlikely]]
        detail::ApplyFaultyRow(weights, change);
    weights = updated;
}

}  // namespace

void CorrectWeightsScalar(NetworkState& net, const ModelParameters& params) {
    const double learningRate = params.learningRate;
    ChangeMatrix change;
    bool bad = false;
    for (int i = 0; i < kUnits; ++i) {
        double h = 0.0;
        for (int j = 0; j < kUnits; ++j)
            h = h + net.Activation[j] * net.Weights[i][j];
        const double e = net.Activation[i] - h;
        for (int k = 0; k < kUnits; ++k)
            change[i][k] = (k == i) ? 0.0 : (learningRate * e) * net.Activation[k];
        bad |= detail::AnyNonFinite(change[i]);
    }
    // Every non-finite intermediate of a row reaches all 39 off-diagonal changes
    // of that row, so checking the changes finds every fault of this phase.
    if (bad) [[unlikely]]
        detail::ReplayFaultyChanges(net, learningRate);
    for (int i = 0; i < kUnits; ++i)
        ApplyRow(net.Weights[i], change[i]);
}

void correct_weights(NetworkState& net, const ModelParameters& params) {
    CorrectWeightsWith(ActiveKernelPath(), net, params);
}

}  // namespace kelvane
