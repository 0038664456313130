#pragma once
// The chart of a fit: the observed points over the best fit's curve (the
// model's mean per block, through the link) with its 95% interval
// (fit_chart.cpp, and fit_pattern_chart.cpp for an experiment of several
// patterns). No Qt here, so that the batch tool's command line, which fills
// these records, builds without it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "results/block_summary.h"
#include "results/chart_format.h"

namespace kelvane {

// One curve: a condition's, or one pattern's in a condition where the data
// name patterns.
struct FitChartCondition {
    // Every block's statistics in the observed units: a·score + b.
    std::vector<BlockStatistics> curve;
    // (block, observed value).
    std::vector<std::pair<int, double>> points;
    // With one pattern: the pattern's name, written at the curve's end (empty:
    // no label). With several: the curve's entry in the legend.
    std::string label;
    // In an experiment of several patterns, the curve's pattern (0-based in
    // declaration order), which gives it its colour of the shared palette;
    // the chart then has a legend instead of labels.
    std::optional<std::size_t> pattern;
};

namespace charts {

// The bytes of the chart file; needs a ChartDrawing alive (chart_drawing.h).
std::string FitChartBytes(ChartFormat format, const std::vector<FitChartCondition>& conditions,
                          std::uint64_t runs, const std::string& experimentName);

}  // namespace charts

}  // namespace kelvane
