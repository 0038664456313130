// A build of kelvane-batch without Qt, and so without charts: the tool refuses
// a chart before any run (DrawsCharts() is false), so the drawing functions are
// never reached.

#include "batch/chart_file.h"

#include <stdexcept>

namespace kelvane {

bool DrawsCharts() { return false; }

std::unique_ptr<ChartDrawing> StartChartDrawing(char*) {
    throw std::logic_error("this build of kelvane-batch has no charts");
}

std::string ChartFileBytes(ChartFormat, const std::vector<std::string>&,
                           const std::vector<std::vector<std::string>>&,
                           const std::vector<BlockSummary>&, const ScheduleParameters&,
                           const std::string&) {
    throw std::logic_error("this build of kelvane-batch has no charts");
}

}  // namespace kelvane
