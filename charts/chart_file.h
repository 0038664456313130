#pragma once
// The chart file of a batch: which chart its summaries make, as the bytes of a
// PNG or SVG file. No Qt here, so that the batch tool's command line calls it
// without building with Qt.

#include <string>
#include <vector>

#include "results/block_summary.h"
#include "results/chart_format.h"
#include "run/schedule_parameters.h"

namespace kelvane::charts {

// The mean per block with its 95% interval, one line per condition of a sweep
// (`keys` the swept keys, `values` each condition's values of them; both empty
// without a sweep), or without a sweep one line per pattern where the
// experiment has several, with `schedule`'s phases marked. A sweep draws each
// condition's first pattern; one pattern's chart is the same whether its
// schedule is written as phases or not. `experimentName` is "" for the default
// experiment, whose chart carries no name. Needs a ChartDrawing alive
// (chart_drawing.h).
std::string ChartFileBytes(ChartFormat format, const std::vector<std::string>& keys,
                           const std::vector<std::vector<std::string>>& values,
                           const std::vector<BlockSummary>& summaries,
                           const ScheduleParameters& schedule, const std::string& experimentName);

}  // namespace kelvane::charts
