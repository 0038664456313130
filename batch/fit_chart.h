#pragma once
// The chart of a fit: the observed points over the best fit's curve (the
// model's mean per block, through the link) with its 95% interval. Drawn by Qt
// where the tool draws charts (fit_chart_qt.cpp), else absent (fit_chart_absent.cpp).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "batch/chart_format.h"
#include "results/block_summary.h"

namespace kelvane {

// One curve: a condition's, or one pattern's in a condition where the data
// name patterns.
struct FitChartCondition {
    // Every block's statistics in the observed units: a·score + b.
    std::vector<BlockStatistics> curve;
    // (block, observed value).
    std::vector<std::pair<int, double>> points;
    // The pattern's name, written at the curve's end; empty: no label.
    std::string label;
};

// The statistics of `rows` through the link a·score + b, the interval's ends
// swapped where a < 0.
std::vector<BlockStatistics> LinkedRows(const std::vector<BlockStatistics>& rows, double a,
                                        double b);

// The bytes of the chart file. Only where DrawsCharts().
std::string FitChartBytes(ChartFormat format, const std::vector<FitChartCondition>& conditions,
                          std::uint64_t runs, const std::string& experimentName);

}  // namespace kelvane
