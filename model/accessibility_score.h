#pragma once
// How accessible the target is in the current weights, by pattern completion:
// the Fisher z of the correlation between the first k target values (k blanked
// units, 5 by default) and the inputs those k units receive from the others
// holding the target.

#include "network_state.h"

namespace kelvane {

// Writes the score into `score`. Reads TargetPattern and Weights only and changes
// nothing. Raises FloatingPointFault when the score does not exist (a correlation
// of exactly +-1, or beyond it through rounding) or an intermediate overflows;
// `score` is then left as it was.
// blankedUnits (k) lies in 2..units - 1; the means divide by k.
void test_target(const NetworkState& net, int blankedUnits, double& score);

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

}  // namespace kelvane
