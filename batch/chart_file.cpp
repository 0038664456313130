/*
 * Succeeds without touching `drawing` when no chart is asked for, and asks DrawsCharts() before
 * StartChartDrawing, which throws in a build without Qt.
 */
#include "batch/chart_file.h"

#include "batch/tool_messages.h"

namespace kelvane {

bool PrepareChart(const std::string& chartFile, const std::string& refusal, char* program,
                  std::unique_ptr<ChartDrawing>& drawing) {
    if (chartFile.empty())
        return true;
    if (!DrawsCharts()) {
        Say(refusal + " this build of kelvane-batch has no charts (it was built without Qt)");
        return false;
    }
    drawing = StartChartDrawing(program);
    return true;
}

}  // namespace kelvane
