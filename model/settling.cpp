/*
 * Advances the activations in synchronous cycles that read Activation and write NextActivation.
 * Settle hands the work to the active kernel path, while SettleScalar does it in plain arithmetic
 * and tests the results once per cycle. When a result is not finite, ReplayFaultyCycle repeats
 * that cycle with checked operations, which relies on Activation still holding the cycle's
 * starting values.
 */
#include "settling.h"

#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "checked_arithmetic.h"
#include "kernel_paths.h"

namespace kelvane {

namespace detail {

bool AnyNonFinite(std::span<const double> values) {
    // An integer OR of comparisons vectorises; a NaN fails the comparison too.
    bool bad = false;
    for (double v : values)
        bad |= !(std::fabs(v) <= DBL_MAX);
    return bad;
}

void ReplayFaultyCycle(NetworkState& net, std::span<const double> input, double rate) {
    using namespace checked;
    // Discards the faulty cycle's results, so that units not yet replayed hold their starting
    // values when the fault is raised.
    net.NextActivation = net.Activation;
    const int units = net.Units();
    for (int i = 0; i < units; ++i) {
        double sum = 0.0;
        for (int j = 0; j < units; ++j)
            sum = Add(sum, Mul(net.Activation[j], net.Weights[i][j]));
        const double netInput = Add(sum, input[i]);
        const double a = net.Activation[i];
        double change;
        if (netInput > 0.0)
            change = Sub(Mul(Mul(rate, netInput), Sub(1.0, a)), Mul(rate, a));
        else
            change = Sub(Mul(Mul(rate, netInput), Add(a, 1.0)), Mul(rate, a));
        net.NextActivation[i] = Add(net.NextActivation[i], change);
    }
    // The function may not return, so a replay in which no checked operation raises ends here.
    throw std::logic_error("settling replay found no fault in a cycle flagged as faulty");
}

}  // namespace detail

void SettleScalar(NetworkState& net, std::span<const double> input, const ModelParameters& params) {
    const int cycles = params.settlingCycles;
    const double rate = params.activationRate;
    const int units = net.Units();
    net.NextActivation = net.Activation;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        for (int i = 0; i < units; ++i) {
            double sum = 0.0;
            for (int j = 0; j < units; ++j)
                sum = sum + net.Activation[j] * net.Weights[i][j];
            const double netInput = sum + input[i];
            const double a = net.Activation[i];
            double change;
            // The first term shrinks as the activation nears the limit it is pushed toward. With
            // rate 0.3, net input 2 and a = 0.5, the change is 0.6 * 0.5 - 0.15 = 0.15, giving
            // 0.65. A net input of 0 takes the other branch and leaves only the decay.
            if (netInput > 0.0)
                change = rate * netInput * (1.0 - a) - rate * a;
            else
                change = rate * netInput * (a + 1.0) - rate * a;
            net.NextActivation[i] = net.NextActivation[i] + change;
        }
        // A non-finite intermediate always reaches the unit's new activation, so
        // checking the outputs once per cycle finds every fault.
        if (detail::AnyNonFinite(net.NextActivation)) [[unlikely]]
            detail::ReplayFaultyCycle(net, input, rate);
        // Done after the whole cycle, so that every unit sees the same starting activations, and
        // after the check, because the replay starts from them.
        net.Activation = net.NextActivation;
    }
}

void Settle(NetworkState& net, std::span<const double> input, const ModelParameters& params) {
    SettleWith(ActiveKernelPath(), net, input, params);
}

}  // namespace kelvane
