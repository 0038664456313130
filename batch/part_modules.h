#pragma once
// The parts of kelvane-batch that bring large libraries (the charts bring Qt
// Gui and with it some fifty more) are built as small shared modules, loaded
// by optional_parts.cpp the first time a batch asks for one, so that a batch
// without a chart loads none of them: starting the tool is then a few
// milliseconds instead of some fifty.
//
// A module exports one C function returning its table of entry points. The
// table holds C++ types, which is sound only between a tool and a module of the
// same build: its first field, the stamp, says which build made it, and a
// module of another one is refused.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/network_runs.h"
#include "charts/chart_drawing.h"
#include "charts/fit_chart.h"
#include "results/block_summary.h"
#include "results/chart_format.h"
#include "run/schedule_parameters.h"

namespace kelvane {

// Changed whenever a table below changes its fields or their types.
inline constexpr int kPartModuleLayout = 1;

struct PartModuleStamp {
    const char* version;  // the project's version, as --version prints it
    int layout;           // kPartModuleLayout
};

// The charts (charts/), Qt Gui and Svg.
struct ChartsModule {
    PartModuleStamp stamp;
    std::unique_ptr<charts::ChartDrawing> (*startChartDrawing)(char* program);
    std::string (*chartFileBytes)(ChartFormat format, const std::vector<std::string>& keys,
                                  const std::vector<std::vector<std::string>>& values,
                                  const std::vector<BlockSummary>& summaries,
                                  const ScheduleParameters& schedule,
                                  const std::string& experimentName);
    std::string (*fitChartBytes)(ChartFormat format,
                                 const std::vector<FitChartCondition>& conditions,
                                 std::uint64_t runs, const std::string& experimentName);
};

// The network files (network_file/), HDF5: how a batch's runs meet them
// (network_runs.h).
struct NetworkFilesModule {
    PartModuleStamp stamp;
    std::string (*prepareNetworkRuns)(BatchOptions& options, NetworkRuns& runs);
};

// The fit command (fit_tool.h), NLopt. Its chart comes through the charts
// module like the batch's.
struct FitModule {
    PartModuleStamp stamp;
    int (*runFitTool)(int argc, char** argv);
};

}  // namespace kelvane

// The one symbol each module exports.
extern "C" {
const kelvane::ChartsModule* kelvane_charts_module();
const kelvane::NetworkFilesModule* kelvane_network_files_module();
const kelvane::FitModule* kelvane_fit_module();
}
