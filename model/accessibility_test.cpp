#include "accessibility_test.h"

#include "checked_arithmetic.h"

namespace kelvane {

namespace {

// An exact comparison with zero in which a NaN counts as equal.
bool ZeroOrNaN(double x) { return !(x < 0.0 || x > 0.0); }

}  // namespace

BlankedCompletion CompleteBlankedUnits(const NetworkState& net, int blankedUnits) {
    using namespace checked;

    UnitValues probe{};
    for (int k = blankedUnits; k < kUnits; ++k)
        probe[k] = net.TargetPattern[k];

    BlankedCompletion c;
    UnitValues& y = c.completed;
    UnitValues& x = c.target;
    for (int i = 0; i < blankedUnits; ++i) {
        double sum = 0.0;
        for (int n = 0; n < kUnits; ++n)
            sum = Add(sum, Mul(probe[n], net.Weights[i][n]));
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

    double& r = c.r;
    if (!ZeroOrNaN(sxx) && !ZeroOrNaN(syy))
        r = Div(sxy, Mul(Sqrt(sxx), Sqrt(syy)));

    c.score = Div(Log(Div(Add(1.0, r), Sub(1.0, r))), 2.0);
    return c;
}

void test_target(const NetworkState& net, int blankedUnits, double& score) {
    score = CompleteBlankedUnits(net, blankedUnits).score;
}

}  // namespace kelvane
