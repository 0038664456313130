/*
 * Draws a network's starting values from one stream of uniform reals, so the order of the draws,
 * rejected pairs included, decides which value each weight gets.
 */
#include "initialisation.h"

#include <cmath>

#include "correctly_rounded_log.h"

namespace kelvane {

double NormalDeviate(double mean, double sd, UniformSource& random) {
    for (;;) {
        const double u1 = random.nextReal();
        const double u2 = random.nextReal();
        const double v1 = 2.0 * u1 - 1.0;
        const double v2 = 2.0 * u2 - 1.0;
        const double s = v1 * v1 + v2 * v2;
        if (s > 1.0 || s == 0.0)
            continue;
        // With u1 = 0.75 and u2 = 0.5, v1 = 0.5, v2 = 0 and s = 0.25, so f is about 3.330 and the
        // product 1.665.
        const double f = std::sqrt((-2.0 * CorrectlyRoundedLog(s)) / s);
        const double product = v1 * f;
        return product * sd + mean;
    }
}

// A NaN fails both comparisons and comes back unchanged.
double ClampUnit(double x) {
    if (x >= 1.0)
        x = 1.0;
    if (x <= -1.0)
        x = -1.0;
    return x;
}

void InitialiseNetwork(NetworkState& net, const ModelParameters& params, UniformSource& random) {
    const double sd = params.deviateSd;
    const bool drawsTarget = params.drawsTarget();
    const int units = net.Units();
    for (int i = 0; i < units; ++i) {
        net.Activation[i] = 0.0;
        net.TargetPattern[i] =
            drawsTarget ? ClampUnit(NormalDeviate(0.0, sd, random)) : params.targetPattern[i];
        for (int j = 0; j < units; ++j) {
            net.Weights[i][j] = ClampUnit(NormalDeviate(0.0, sd, random));
            if (j == i)
                net.Weights[i][i] = 0.0;
        }
    }
}

}  // namespace kelvane
