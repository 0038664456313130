// kelvane-batch without Qt draws no fit chart; the tool refuses one before any
// run (PrepareChart), so this is never reached.

#include "batch/fit_chart.h"

namespace kelvane {

std::string FitChartBytes(ChartFormat /*format*/,
                          const std::vector<FitChartCondition>& /*conditions*/,
                          std::uint64_t /*runs*/, const std::string& /*experimentName*/) {
    return {};
}

}  // namespace kelvane
