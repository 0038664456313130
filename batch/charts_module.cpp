// The charts module of kelvane-batch (part_modules.h): the charts library and
// Qt behind one table, loaded only by a batch that draws a chart.

#include "batch/part_modules.h"
#include "charts/chart_drawing.h"
#include "charts/chart_file.h"
#include "charts/fit_chart.h"

extern "C" __attribute__((visibility("default"))) const kelvane::ChartsModule*
kelvane_charts_module() {
    static const kelvane::ChartsModule table{
        {KELVANE_VERSION, kelvane::kPartModuleLayout},
        &kelvane::charts::StartChartDrawing,
        &kelvane::charts::ChartFileBytes,
        &kelvane::charts::FitChartBytes,
    };
    return &table;
}
