#include "learning.h"

#include <algorithm>
#include <stdexcept>

#include "checked_arithmetic.h"
#include "kernel_paths.h"
#include "settling.h"

namespace kelvane {

namespace detail {

void ReplayFaultyChanges(const NetworkState& net, double learningRate) {
    using namespace checked;
    const int units = net.Units();
    for (int i = 0; i < units; ++i) {
        double h = 0.0;
        for (int j = 0; j < units; ++j)
            h = Add(h, Mul(net.Activation[j], net.Weights[i][j]));
        const double e = Sub(net.Activation[i], h);
        for (int k = 0; k < units; ++k)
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

// Adds one row of changes. A non-finite sum is found before the row is written;
// `updated` has room for the row.
void ApplyRow(std::span<double> weights, std::span<const double> change, double* updated) {
    const std::size_t units = weights.size();
    for (std::size_t k = 0; k < units; ++k)
        updated[k] = weights[k] + change[k];
    if (detail::AnyNonFinite({updated, units})) [[unlikely]]
        detail::ApplyFaultyRow(weights, change);
    std::copy_n(updated, units, weights.data());
}

}  // namespace

void CorrectWeightsScalar(NetworkState& net, const ModelParameters& params) {
    const double learningRate = params.learningRate;
    const int units = net.Units();
    // Row i of the changes at change + i * units, in the room of the vector paths'
    // copy of the weights, which is then no longer theirs.
    net.Scratch.bySenderLayout = KernelWorkspace::kNoLayout;
    double* const change = net.Scratch.matrix.data();
    const auto row = [&](int i) { return std::span<double>(change + i * units, units); };
    bool bad = false;
    for (int i = 0; i < units; ++i) {
        double h = 0.0;
        for (int j = 0; j < units; ++j)
            h = h + net.Activation[j] * net.Weights[i][j];
        const double e = net.Activation[i] - h;
        for (int k = 0; k < units; ++k)
            row(i)[k] = (k == i) ? 0.0 : (learningRate * e) * net.Activation[k];
        bad |= detail::AnyNonFinite(row(i));
    }
    // Every non-finite intermediate of a row reaches all N - 1 off-diagonal
    // changes of that row, so checking the changes finds every fault of this phase.
    if (bad) [[unlikely]]
        detail::ReplayFaultyChanges(net, learningRate);
    for (int i = 0; i < units; ++i)
        ApplyRow(net.Weights[i], row(i), net.Scratch.next.data());
}

namespace {

// One weight's change from the rule's term, with the decay when there is one.
double Change(double term, double decay, double weight) {
    return decay > 0.0 ? term - decay * weight : term;
}

// The rule's term for receiving unit i: the factor that multiplies a_k.
double RowFactor(const NetworkState& net, const ModelParameters& params, int i) {
    if (params.learningRule == LearningRule::hebbian)
        return params.learningRate * net.Activation[i];
    const int units = net.Units();
    double h = 0.0;
    for (int j = 0; j < units; ++j)
        h = h + net.Activation[j] * net.Weights[i][j];
    return params.learningRate * (net.Activation[i] - h);
}

// The same changes with every operation checked; always raises.
[[noreturn]] void ReplayFaultyChangesAnyRule(const NetworkState& net, const ModelParameters& params) {
    using namespace checked;
    const int units = net.Units();
    const double decay = params.weightDecay;
    for (int i = 0; i < units; ++i) {
        double factor;
        if (params.learningRule == LearningRule::hebbian) {
            factor = Mul(params.learningRate, net.Activation[i]);
        } else {
            double h = 0.0;
            for (int j = 0; j < units; ++j)
                h = Add(h, Mul(net.Activation[j], net.Weights[i][j]));
            factor = Mul(params.learningRate, Sub(net.Activation[i], h));
        }
        for (int k = 0; k < units; ++k) {
            if (k == i)
                continue;
            const double term = Mul(factor, net.Activation[k]);
            if (decay > 0.0)
                Sub(term, Mul(decay, net.Weights[i][k]));
        }
    }
    throw std::logic_error("learning replay found no fault in changes flagged as faulty");
}

}  // namespace

void CorrectWeightsAnyRule(NetworkState& net, const ModelParameters& params) {
    const double decay = params.weightDecay;
    const int units = net.Units();
    net.Scratch.bySenderLayout = KernelWorkspace::kNoLayout;
    double* const change = net.Scratch.matrix.data();
    const auto row = [&](int i) { return std::span<double>(change + i * units, units); };
    bool bad = false;
    for (int i = 0; i < units; ++i) {
        const double factor = RowFactor(net, params, i);
        for (int k = 0; k < units; ++k)
            row(i)[k] = (k == i) ? 0.0 : Change(factor * net.Activation[k], decay, net.Weights[i][k]);
        bad |= detail::AnyNonFinite(row(i));
    }
    if (bad) [[unlikely]]
        ReplayFaultyChangesAnyRule(net, params);
    for (int i = 0; i < units; ++i)
        ApplyRow(net.Weights[i], row(i), net.Scratch.next.data());
}

void correct_weights(NetworkState& net, const ModelParameters& params) {
    CorrectWeightsWith(ActiveKernelPath(), net, params);
}

}  // namespace kelvane
