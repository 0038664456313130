#include "accessibility_test.h"

#include "checked_arithmetic.h"

namespace kelvane {

namespace {

// An exact comparison with zero in which a NaN counts as equal.
bool ZeroOrNaN(double x) { return !(x < 0.0 || x > 0.0); }

}  // namespace

void test_target(const NetworkState& net, int blankedUnits, double& score) {
    using namespace checked;

    const int units = net.Units();
    // The probe is the target with units 1..blankedUnits set to zero.
    const auto probe = [&](int n) { return n < blankedUnits ? 0.0 : net.TargetPattern[n]; };

    // The completed values of the blanked units, and their values in the target.
    double* const y = net.Scratch.current.data();
    double* const x = net.Scratch.next.data();
    for (int i = 0; i < blankedUnits; ++i) {
        double sum = 0.0;
        for (int n = 0; n < units; ++n)
            sum = Add(sum, Mul(probe(n), net.Weights[i][n]));
        y[i] = sum;
        x[i] = net.TargetPattern[i];
    }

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

    double r = 0.0;
    if (!ZeroOrNaN(sxx) && !ZeroOrNaN(syy))
        r = Div(sxy, Mul(Sqrt(sxx), Sqrt(syy)));

    score = Div(Log(Div(Add(1.0, r), Sub(1.0, r))), 2.0);
}

}  // namespace kelvane
