#pragma once
// How accessible the target is in the current weights, by pattern completion:
// the Fisher z of the correlation between the first five target values and the
// inputs those five units receive from the other 35 holding the target.

#include "network_state.h"

namespace kelvane {

inline constexpr int kBlankedUnits = 5;

// Writes the score into `score`. Reads TargetPattern and Weights only and changes
// nothing. Raises FloatingPointFault when the score does not exist (a correlation
// of exactly +-1, or beyond it through rounding) or an intermediate overflows;
// `score` is then left as it was.
void test_target(const NetworkState& net, double& score);

}  // namespace kelvane
