#include "batch/optional_parts.h"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "batch/tool_messages.h"
#include "build_features.h"

// A part this build lacks is named only in discarded branches below, so its
// library is neither compiled nor linked.
#include "batch/fit_tool.h"
#include "charts/chart_file.h"

namespace kelvane {

std::string MissingPart(std::string_view asking, std::string_view part, std::string_view library) {
    std::string line(asking);
    line += " this build of kelvane-batch has no ";
    line += part;
    line += " (it was built without ";
    line += library;
    line += ')';
    return line;
}

bool PrepareChart(const std::string& chartFile, const std::string& asking, char* program,
                  std::unique_ptr<charts::ChartDrawing>& drawing) {
    if (chartFile.empty())
        return true;
    if constexpr (kHasCharts) {
        drawing = charts::StartChartDrawing(program);
        return true;
    } else {
        Say(MissingPart(asking, "charts", "Qt"));
        return false;
    }
}

std::string ChartFileBytes(ChartFormat format, const std::vector<std::string>& keys,
                           const std::vector<std::vector<std::string>>& values,
                           const std::vector<BlockSummary>& summaries,
                           const ScheduleParameters& schedule, const std::string& experimentName) {
    if constexpr (kHasCharts)
        return charts::ChartFileBytes(format, keys, values, summaries, schedule, experimentName);
    else
        throw std::logic_error(MissingPart("a chart after PrepareChart:", "charts", "Qt"));
}

std::string FitChartBytes(ChartFormat format, const std::vector<FitChartCondition>& conditions,
                          std::uint64_t runs, const std::string& experimentName) {
    if constexpr (kHasCharts)
        return charts::FitChartBytes(format, conditions, runs, experimentName);
    else
        throw std::logic_error(MissingPart("a chart after PrepareChart:", "charts", "Qt"));
}

std::string PrepareNetworkFiles(BatchOptions& options, NetworkRuns& runs) {
    if constexpr (kHasNetworkFiles) {
        return PrepareNetworkRuns(options, runs);
    } else {
        for (const auto& [name, value] : {std::pair<std::string_view, const std::string&>{
                                              "--save-networks:", options.saveNetworks},
                                          {"--save-blocks:", options.saveBlocks},
                                          {"--start-from:", options.startFrom},
                                          {"--resume:", options.resume}}) {
            if (!value.empty())
                return MissingPart(name, "network files", "HDF5");
        }
        return {};
    }
}

int FitCommand(int argc, char** argv) {
    if constexpr (kHasFitting) {
        return RunFitTool(argc, argv);
    } else {
        Say(MissingPart("fit:", "fitting", "NLopt"));
        return 2;
    }
}

}  // namespace kelvane
