#pragma once
// A fit's curve in the observed units: the model's statistics per block through
// the linear link a·score + b that the fit solved (fit_objective.h).

#include <vector>

#include "results/block_summary.h"

namespace kelvane {

// The statistics of `rows` through the link a·score + b: the mean and the
// interval's ends through it, the ends swapped where a < 0, the spreads scaled
// by |a|.
std::vector<BlockStatistics> LinkedRows(const std::vector<BlockStatistics>& rows, double a,
                                        double b);

}  // namespace kelvane
