#pragma once
// The random start of a network: normal deviates by the polar method, limited to
// [-1, 1] for the target and the weights.

#include "model_parameters.h"
#include "network_state.h"
#include "random_source.h"

namespace kelvane {

// A normal deviate of the given mean and standard deviation by the polar method.
// Each attempt takes two uniform draws; pairs outside the unit circle, and the
// centre itself (whose logarithm does not exist), are drawn again.
double NormalDeviate(double mean, double sd, UniformSource& random);

// x limited to [-1, 1].
double ClampUnit(double x);

// Zeroes the activations and draws fresh weights and, unless the parameters give
// the target, a fresh target, in the order target of unit i, then weights of row i
// (diagonal drawn, then zeroed): N * (N + 1) deviates of mean 0 and the
// parameters' standard deviation, or N * N with a given target (of N values). The
// state must already have N units; NextActivation is left as it was.
void InitialiseNetwork(NetworkState& net, const ModelParameters& params, UniformSource& random);

}  // namespace kelvane
