/*
 * Runs the completion test, the settling and the weight correction as scalar loops whose wrappers,
 * such as Plus and Times, hand each result to Keep, which throws at the first one that is not
 * finite. The order and grouping of the operations are therefore part of the result: regrouping a
 * sum can change its last bits or the operation that faults. The score is written last, and the
 * weights only after all their changes are known, so a fault before then leaves them as they were.
 */
#include "fuzz/reference_model.h"

#include <cmath>
#include <vector>

#include "model/correctly_rounded_log.h"
#include "model/floating_point_fault.h"
#include "model/initialisation.h"

namespace kelvane::fuzz {

namespace {

bool Finite(double x) { return std::isfinite(x); }

// Passes a finite result through; otherwise raises the fault it stands for.
double Keep(double result, double a, double b, bool pole) {
    if (Finite(result))
        return result;
    // Tested before the pole, so 0.0 / 0.0, a NaN, counts as invalid although Over reports a pole
    // for it.
    if (!Finite(a) || !Finite(b) || std::isnan(result))
        throw FloatingPointFault(FaultKind::InvalidOperation);
    throw FloatingPointFault(pole ? FaultKind::DivisionByZero : FaultKind::Overflow);
}

double Plus(double a, double b) { return Keep(a + b, a, b, false); }
double Minus(double a, double b) { return Keep(a - b, a, b, false); }
double Times(double a, double b) { return Keep(a * b, a, b, false); }
double Over(double a, double b) { return Keep(a / b, a, b, b == 0.0); }
double Root(double x) { return Keep(std::sqrt(x), x, 0.0, false); }
double Ln(double x) { return Keep(CorrectlyRoundedLog(x), x, 0.0, x == 0.0); }

}  // namespace

void ReferenceTestTarget(const NetworkState& net, const ModelParameters& params, double& score) {
    const int blanked = params.blankedUnits;
    const int units = net.Units();
    std::vector<double> x(static_cast<std::size_t>(blanked));
    std::vector<double> y(static_cast<std::size_t>(blanked));
    for (int i = 0; i < blanked; ++i) {
        double sum = 0.0;
        for (int n = 0; n < units; ++n) {
            // A blanked unit adds a product with zero instead of being skipped, so a weight there
            // that is not finite still faults.
            const double probe = n < blanked ? 0.0 : net.TargetPattern[n];
            sum = Plus(sum, Times(probe, net.Weights[i][n]));
        }
        y[i] = sum;
        x[i] = net.TargetPattern[i];
    }
    double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (int k = 0; k < blanked; ++k) {
        sx = Plus(sx, x[k]);
        sy = Plus(sy, y[k]);
        sxx = Plus(sxx, Times(x[k], x[k]));
        syy = Plus(syy, Times(y[k], y[k]));
        sxy = Plus(sxy, Times(x[k], y[k]));
    }
    const double k = blanked;
    const double mx = Over(sx, k);
    const double my = Over(sy, k);
    // Leaves the spread about the mean: x values 1, 2, 3 give sxx 14 and mx 2, so 14 - 3 * 2 * 2 =
    // 2.
    sxx = Minus(sxx, Times(Times(k, mx), mx));
    syy = Minus(syy, Times(Times(k, my), my));
    sxy = Minus(sxy, Times(Times(k, mx), my));

    double r = 0.0;
    // Exact comparisons with zero; a NaN would count as zero, but the sums
    // above have already raised before one could arise.
    if (sxx != 0.0 && syy != 0.0) {
        // A spread that rounding has pushed below zero passes the test above, and Root then raises
        // InvalidOperation.
        const double rootX = Root(sxx);
        const double rootY = Root(syy);
        r = Over(sxy, Times(rootX, rootY));
    }
    // With r = 1 this divides 2 by 0 and raises DivisionByZero; with r = -1 the ratio is 0 and Ln
    // raises it instead.
    const double ratio = Over(Plus(1.0, r), Minus(1.0, r));
    score = Over(Ln(ratio), 2.0);
}

void ReferenceStimulusExposure(NetworkState& net, const ModelParameters& params,
                               const TargetSlots& slots, int presentation, UniformSource& random) {
    const double rate = params.activationRate;
    const int units = net.Units();
    UnitValues input(units);
    const bool target = slots.flags.at(static_cast<std::size_t>(presentation - 1));
    for (int i = 0; i < units; ++i)
        input[i] = target ? net.TargetPattern[i] : NormalDeviate(0.0, params.deviateSd, random);

    // Both arrays start each cycle equal, so adding a change to NextActivation adds it to the
    // current value, while all units of the cycle still read the old activations.
    net.NextActivation = net.Activation;
    for (int cycle = 0; cycle < params.settlingCycles; ++cycle) {
        for (int i = 0; i < units; ++i) {
            double sum = 0.0;
            for (int j = 0; j < units; ++j)
                sum = Plus(sum, Times(net.Activation[j], net.Weights[i][j]));
            const double netInput = Plus(sum, input[i]);
            const double a = net.Activation[i];
            // The distance to the bound the input pushes towards: at a = 0.5 a positive input has
            // 0.5 left, any other 1.5.
            const double room = netInput > 0.0 ? Minus(1.0, a) : Plus(a, 1.0);
            const double drive = Times(Times(rate, netInput), room);
            const double change = Minus(drive, Times(rate, a));
            net.NextActivation[i] = Plus(net.NextActivation[i], change);
        }
        net.Activation = net.NextActivation;
    }
}

void ReferenceCorrectWeights(NetworkState& net, const ModelParameters& params) {
    const int units = net.Units();
    std::vector<std::vector<double>> change(static_cast<std::size_t>(units),
                                            std::vector<double>(static_cast<std::size_t>(units)));
    for (int i = 0; i < units; ++i) {
        double h = 0.0;
        for (int j = 0; j < units; ++j)
            h = Plus(h, Times(net.Activation[j], net.Weights[i][j]));
        const double e = Minus(net.Activation[i], h);
        // The diagonal change is a plain 0.0 that cannot fault, though h above does include the
        // unit's own weight.
        for (int k = 0; k < units; ++k)
            change[i][k] = k == i ? 0.0 : Times(Times(params.learningRate, e), net.Activation[k]);
    }
    for (int i = 0; i < units; ++i)
        for (int k = 0; k < units; ++k)
            net.Weights[i][k] = Plus(net.Weights[i][k], change[i][k]);
}

}  // namespace kelvane::fuzz
