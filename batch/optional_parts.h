#pragma once
// The parts of kelvane-batch a build may go without: its charts (Qt), network
// files (HDF5) and fitting (NLopt). The generated build_features.h says which
// this build has, and optional_parts.cpp alone reads it: a part the build lacks
// is refused there, before any run, always in the one form
//   "<what asks>: this build of kelvane-batch has no <part> (it was built without <library>)"
// after which the tool ends with status 2, having done nothing. The rest of the
// tool reaches the parts through here, so it is the same in every build.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_options.h"
#include "batch/network_runs.h"
#include "charts/chart_drawing.h"
#include "charts/fit_chart.h"
#include "results/block_summary.h"
#include "results/chart_format.h"
#include "run/schedule_parameters.h"

namespace kelvane {

// The one form of refusal: `asking` (what asks for the part, as "--chart:"),
// then that this build has no `part` and which `library` it was built without.
std::string MissingPart(std::string_view asking, std::string_view part, std::string_view library);

// What drawing the chart `chartFile` needs ("" for no chart: nothing), made
// before any run. Where this build has no charts, refuses it as asked by
// `asking` (as "--chart:") and returns false.
bool PrepareChart(const std::string& chartFile, const std::string& asking, char* program,
                  std::unique_ptr<charts::ChartDrawing>& drawing);

// The chart files (charts/chart_file.h, charts/fit_chart.h), reached only once
// PrepareChart has prepared the chart.
std::string ChartFileBytes(ChartFormat format, const std::vector<std::string>& keys,
                           const std::vector<std::vector<std::string>>& values,
                           const std::vector<BlockSummary>& summaries,
                           const ScheduleParameters& schedule, const std::string& experimentName);
std::string FitChartBytes(ChartFormat format, const std::vector<FitChartCondition>& conditions,
                          std::uint64_t runs, const std::string& experimentName);

// How the batch's runs meet network files (PrepareNetworkRuns, network_runs.h):
// "" or the refusal, one line for exit status 2. Where this build has no network
// files, any of their options is refused.
std::string PrepareNetworkFiles(BatchOptions& options, NetworkRuns& runs);

// The fit command (fit_tool.h), refused where this build has no fitting.
int FitCommand(int argc, char** argv);

}  // namespace kelvane
