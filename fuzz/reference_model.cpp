#include "fuzz/reference_model.h"

#include <cmath>

#include "model/correctly_rounded_log.h"
#include "model/floating_point_fault.h"
#include "model/initialisation.h"

namespace kelvane::fuzz {

namespace {

constexpr double kRate = 0.3;        // activation rate of settling
constexpr double kLearning = 0.045;  // learning rate of the delta rule
constexpr int kCycles = 50;
constexpr int kBlanked = 5;

bool Finite(double x) { return std::isfinite(x); }

// Passes a finite result through; otherwise raises the fault it stands for.
double Keep(double result, double a, double b, bool pole) {
    if (Finite(result))
        return result;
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

void ReferenceTestTarget(const NetworkState& net, double& score) {
    double x[kBlanked];
    double y[kBlanked];
    for (int i = 0; i < kBlanked; ++i) {
        double sum = 0.0;
        for (int n = 0; n < kUnits; ++n) {
            const double probe = n < kBlanked ? 0.0 : net.TargetPattern[n];
            sum = Plus(sum, Times(probe, net.Weights[i][n]));
        }
        y[i] = sum;
        x[i] = net.TargetPattern[i];
    }
    double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (int k = 0; k < kBlanked; ++k) {
        sx = Plus(sx, x[k]);
        sy = Plus(sy, y[k]);
        sxx = Plus(sxx, Times(x[k], x[k]));
        syy = Plus(syy, Times(y[k], y[k]));
        sxy = Plus(sxy, Times(x[k], y[k]));
    }
    const double mx = Over(sx, kBlanked);
    const double my = Over(sy, kBlanked);
    sxx = Minus(sxx, Times(Times(kBlanked, mx), mx));
    syy = Minus(syy, Times(Times(kBlanked, my), my));
    sxy = Minus(sxy, Times(Times(kBlanked, mx), my));

    double r = 0.0;
    // Exact comparisons with zero; a NaN would count as zero, but the sums
    // above have already raised before one could arise.
    if (sxx != 0.0 && syy != 0.0) {
        const double rootX = Root(sxx);
        const double rootY = Root(syy);
        r = Over(sxy, Times(rootX, rootY));
    }
    const double ratio = Over(Plus(1.0, r), Minus(1.0, r));
    score = Over(Ln(ratio), 2.0);
}

void ReferenceStimulusExposure(NetworkState& net, const TargetSlots& slots, int presentation,
                               UniformSource& random) {
    UnitValues input;
    const bool target = slots.flags.at(static_cast<std::size_t>(presentation - 1));
    for (int i = 0; i < kUnits; ++i)
        input[i] = target ? net.TargetPattern[i] : NormalDeviate(0.0, kDeviateSd, random);

    net.NextActivation = net.Activation;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        for (int i = 0; i < kUnits; ++i) {
            double sum = 0.0;
            for (int j = 0; j < kUnits; ++j)
                sum = Plus(sum, Times(net.Activation[j], net.Weights[i][j]));
            const double netInput = Plus(sum, input[i]);
            const double a = net.Activation[i];
            const double room = netInput > 0.0 ? Minus(1.0, a) : Plus(a, 1.0);
            const double drive = Times(Times(kRate, netInput), room);
            const double change = Minus(drive, Times(kRate, a));
            net.NextActivation[i] = Plus(net.NextActivation[i], change);
        }
        net.Activation = net.NextActivation;
    }
}

void ReferenceCorrectWeights(NetworkState& net) {
    double change[kUnits][kUnits];
    for (int i = 0; i < kUnits; ++i) {
        double h = 0.0;
        for (int j = 0; j < kUnits; ++j)
            h = Plus(h, Times(net.Activation[j], net.Weights[i][j]));
        const double e = Minus(net.Activation[i], h);
        for (int k = 0; k < kUnits; ++k)
            change[i][k] = k == i ? 0.0 : Times(Times(kLearning, e), net.Activation[k]);
    }
    for (int i = 0; i < kUnits; ++i)
        for (int k = 0; k < kUnits; ++k)
            net.Weights[i][k] = Plus(net.Weights[i][k], change[i][k]);
}

}  // namespace kelvane::fuzz
