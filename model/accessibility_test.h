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

}  // namespace kelvane
