#include "accessibility_score.h"

#include <algorithm>

#include "checked_arithmetic.h"
#include "test_measures.h"

namespace kelvane {

namespace {

// An exact comparison with zero in which a NaN counts as equal.
bool ZeroOrNaN(double x) { return !(x < 0.0 || x > 0.0); }

}  // namespace

namespace {

// The Fisher z of the correlation of m pairs (x[k], y[k]), summed in order;
// writes the correlation into r.
double Correlate(const double* x, const double* y, int m, double& r) {
    using namespace checked;
    const int blankedUnits = m;
    double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (int k = 0; k < blankedUnits; ++k) {
        sx = Add(sx, x[k]);
        sy = Add(sy, y[k]);
        sxx = Add(sxx, Mul(x[k], x[k]));
        syy = Add(syy, Mul(y[k], y[k]));
        sxy = Add(sxy, Mul(x[k], y[k]));
    }

    const double n = blankedUnits;
    const double mx = Div(sx, n);
    const double my = Div(sy, n);
    sxx = Sub(sxx, Mul(Mul(n, mx), mx));
    syy = Sub(syy, Mul(Mul(n, my), my));
    sxy = Sub(sxy, Mul(Mul(n, mx), my));

    r = 0.0;
    if (!ZeroOrNaN(sxx) && !ZeroOrNaN(syy))
        r = Div(sxy, Mul(Sqrt(sxx), Sqrt(syy)));

    return Div(Log(Div(Add(1.0, r), Sub(1.0, r))), 2.0);
}

// The test's arithmetic. Writes the blanked units' target values into x and
// their completed values into y (k entries each), r, and returns the score.
double Complete(const NetworkState& net, int blankedUnits, double* x, double* y, double& r) {
    using namespace checked;

    const int units = net.Units();
    // The probe is the target with units 1..blankedUnits set to zero.
    const auto probe = [&](int n) { return n < blankedUnits ? 0.0 : net.TargetPattern[n]; };

    for (int i = 0; i < blankedUnits; ++i) {
        double sum = 0.0;
        for (int n = 0; n < units; ++n)
            sum = Add(sum, Mul(probe(n), net.Weights[i][n]));
        y[i] = sum;
        x[i] = net.TargetPattern[i];
    }

    return Correlate(x, y, blankedUnits, r);
}

}  // namespace

BlankedCompletion CompleteBlankedUnits(const NetworkState& net, int blankedUnits) {
    BlankedCompletion c;
    c.target = UnitValues(net.Units());
    c.completed = UnitValues(net.Units());
    c.score = Complete(net, blankedUnits, c.target.data(), c.completed.data(), c.r);
    return c;
}

namespace {

// TestPattern's arithmetic: writes the blanked units' pattern values into x and
// their completed values into y (m entries each), r, and returns the score.
double TestInto(NetworkState& net, std::span<const double> pattern, std::span<const int> blanked,
                const ModelParameters& params, double* x, double* y, double& r) {
    KernelWorkspace& scratch = net.Scratch;
    const int units = net.Units();
    const int m = static_cast<int>(blanked.size());
    double* const probe = scratch.probe.data();
    std::copy(pattern.begin(), pattern.end(), probe);
    for (int b : blanked)
        probe[b] = 0.0;
    TestMeasureOf(params.testMeasure)
        .complete(net, std::span<const double>(probe, static_cast<std::size_t>(units)), blanked,
                  params, y);
    for (int k = 0; k < m; ++k)
        x[k] = pattern[static_cast<std::size_t>(blanked[static_cast<std::size_t>(k)])];
    return Correlate(x, y, m, r);
}

}  // namespace

void TestPattern(NetworkState& net, std::span<const double> pattern, std::span<const int> blanked,
                 const ModelParameters& params, double& score) {
    // The settled measure has finished with the scratch's next and current
    // values before the pair is written, so they can hold it.
    double r = 0.0;
    score = TestInto(net, pattern, blanked, params, net.Scratch.next.data(),
                     net.Scratch.current.data(), r);
}

BlankedCompletion CompletePattern(NetworkState& net, std::span<const double> pattern,
                                  std::span<const int> blanked, const ModelParameters& params) {
    BlankedCompletion c;
    c.target = UnitValues(net.Units());
    c.completed = UnitValues(net.Units());
    c.score = TestInto(net, pattern, blanked, params, c.target.data(), c.completed.data(), c.r);
    return c;
}

void test_target(const NetworkState& net, int blankedUnits, double& score) {
    // The state's scratch holds the working values, so a run's tests allocate nothing.
    double r = 0.0;
    score = Complete(net, blankedUnits, net.Scratch.next.data(), net.Scratch.current.data(), r);
}

}  // namespace kelvane
