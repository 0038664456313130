#pragma once
// How accessible the target is in the current weights, by pattern completion:
// the Fisher z of the correlation between the first k target values (k blanked
// units, 5 by default) and the inputs those k units receive from the others
// holding the target.

#include <span>

#include "model_parameters.h"
#include "network_state.h"

namespace kelvane {

// Writes the score into `score`. Reads TargetPattern and Weights only and changes
// nothing. Raises FloatingPointFault when the score does not exist (a correlation
// of exactly +-1, or beyond it through rounding) or an intermediate overflows;
// `score` is then left as it was.
// blankedUnits (k) lies in 2..units - 1; the means divide by k.
void test_target(const NetworkState& net, int blankedUnits, double& score);

// The score of any pattern with any set of blanked units (0-based, ascending;
// 3 <= m <= units - 1 of them): the probe is the pattern with the blanked units
// at 0, and the blanked units' completed values are, by params.testMeasure,
// their net inputs from the probe (completion: as test_target, which is this
// test with units 1..k blanked) or their activations after the network, from
// activations of 0, settles params.settlingCycles cycles under the probe as
// external input (settled). The network is left exactly as it was, even after a
// fault; the settled measure uses it as room while it runs. Raises as test_target
// and, for the settled measure, as settling does; `score` is then left as it was.
void TestPattern(NetworkState& net, std::span<const double> pattern, std::span<const int> blanked,
                 const ModelParameters& params, double& score);

// The test's workings, for inspection: the blanked units' target values, the
// values the others complete them with, the correlation and the score.
struct BlankedCompletion {
    // Entries 0..k-1 hold units 1..k; the rest are zero.
    UnitValues target{};
    UnitValues completed{};
    // 0 when either side has no spread.
    double r = 0.0;
    // Fisher's z of r: the score test_target gives, with the same bits.
    double score = 0.0;
};

// Computes what test_target computes and raises what it raises.
BlankedCompletion CompleteBlankedUnits(const NetworkState& net, int blankedUnits);

// Computes what TestPattern computes and raises what it raises; entries
// 0..m-1 hold the blanked units in ascending order. Leaves the network as it was.
BlankedCompletion CompletePattern(NetworkState& net, std::span<const double> pattern,
                                  std::span<const int> blanked, const ModelParameters& params);

}  // namespace kelvane
