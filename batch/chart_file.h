#pragma once
// The chart file of a batch, the tool's one part that needs Qt. A build without
// Qt links chart_file_absent.cpp in place of chart_file_qt.cpp (batch/CMakeLists.txt
// chooses), draws no chart and refuses one before any run.

#include <memory>
#include <string>
#include <vector>

#include "batch/chart_format.h"
#include "results/block_summary.h"
#include "run/schedule_parameters.h"

namespace kelvane {

// Whether this build of kelvane-batch draws charts.
bool DrawsCharts();

// What drawing a chart needs for as long as it lives: Qt draws text only with
// an application object.
class ChartDrawing {
public:
    virtual ~ChartDrawing() = default;
};

// Made before any run, so that a chart that cannot be drawn costs no work;
// `program` is the tool's argv[0]. Only where DrawsCharts().
std::unique_ptr<ChartDrawing> StartChartDrawing(char* program);

// What drawing the chart `chartFile` needs ("" for no chart: nothing), made
// before any run. Where this build has no charts, says so in one line that
// begins with `refusal` (what asks for the chart, as "--chart:") and returns
// false: the tool then ends with status 2, having done nothing.
bool PrepareChart(const std::string& chartFile, const std::string& refusal, char* program,
                  std::unique_ptr<ChartDrawing>& drawing);

// The bytes of the chart file: the mean per block with its 95% interval, one
// line per condition of a sweep (`keys` the swept keys, `values` each
// condition's values of them; both empty without a sweep), or without a sweep
// one line per pattern where the experiment has several, with `schedule`'s
// phases marked. A sweep draws each condition's first pattern; one pattern's
// chart is the same whether its schedule is written as phases or not. `experimentName`
// is "" for the default experiment, whose chart carries no name. Only where
// DrawsCharts().
std::string ChartFileBytes(ChartFormat format, const std::vector<std::string>& keys,
                           const std::vector<std::vector<std::string>>& values,
                           const std::vector<BlockSummary>& summaries,
                           const ScheduleParameters& schedule, const std::string& experimentName);

}  // namespace kelvane
