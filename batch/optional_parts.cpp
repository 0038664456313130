/*
 * Calls for charts, network files and fitting are passed on to modules loaded while the tool runs,
 * each giving a table of functions. Constants from build_features.h choose at compile time between
 * using the module and refusing the part. The Prepare functions and FitCommand are where a part is
 * asked for: they load its module or report why it cannot be had. The functions that return a
 * chart's bytes rely on that having succeeded, and the outcome of each load is shared through one
 * static per part.
 */
#include "batch/optional_parts.h"

#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "batch/module_loader.h"
#include "batch/part_modules.h"
#include "batch/tool_messages.h"
#include "build_features.h"

namespace kelvane {

// `asking` brings its own colon: "--chart:", "charts" and "Qt" give "--chart: this build of
// kelvane-batch has no charts (it was built without Qt)".
std::string MissingPart(std::string_view asking, std::string_view part, std::string_view library) {
    std::string line(asking);
    line += " this build of kelvane-batch has no ";
    line += part;
    line += " (it was built without ";
    line += library;
    line += ')';
    return line;
}

namespace {

// A part module (part_modules.h), loaded once, the first time its part is asked
// for; its table is null, with the reason in `problem`, when it cannot be.
// A template, so that a build whose parts are all left out never names the
// loader and links no dlopen (the static cross build).
template <typename Table>
struct LoadedPart {
    // Used long after the LoadedModule in LoadPart is gone, so the module has to stay loaded as
    // long as the table is in use.
    const Table* table = nullptr;
    std::string problem;
};

// `entry` must name a function that returns a pointer to this very `Table`; the compiler cannot
// check that the two belong together.
template <typename Table>
LoadedPart<Table> LoadPart(const char* fileName, const char* entry) {
    LoadedPart<Table> part;
    LoadedModule module = LoadPartModule(fileName, entry);
    if (module.entry == nullptr) {
        part.problem = std::move(module.problem);
        return part;
    }
    // The entry comes from the loader without its real type, so it is cast back to a function that
    // takes nothing and returns the table, and then called.
    const Table* table = reinterpret_cast<const Table* (*)()>(module.entry)();
    // The stamp is tested before any function of the table is called, since the table of another
    // build may be laid out differently. The versions are compared by their characters because the
    // two strings live in different binaries.
    if (table == nullptr || table->stamp.layout != kPartModuleLayout ||
        std::strcmp(table->stamp.version, KELVANE_VERSION) != 0) {
        part.problem = std::string(fileName) + " belongs to another build of kelvane-batch";
        return part;
    }
    part.table = table;
    return part;
}

// The static keeps a failure as well as a success: a module that could not be loaded is not tried
// again, and later callers find the same `problem`.
template <typename Table = ChartsModule>
const LoadedPart<Table>& Charts() {
    static const LoadedPart<Table> charts =
        LoadPart<Table>("kelvane-batch-charts.so", "kelvane_charts_module");
    return charts;
}

// Reached only when one of the network options is given, so other batches run without the HDF5
// module.
template <typename Table = NetworkFilesModule>
const LoadedPart<Table>& NetworkFiles() {
    static const LoadedPart<Table> networkFiles =
        LoadPart<Table>("kelvane-batch-network-files.so", "kelvane_network_files_module");
    return networkFiles;
}

// Only FitCommand asks for this one.
template <typename Table = FitModule>
const LoadedPart<Table>& Fitting() {
    static const LoadedPart<Table> fitting =
        LoadPart<Table>("kelvane-batch-fit.so", "kelvane_fit_module");
    return fitting;
}

}  // namespace

bool PrepareChart(const std::string& chartFile, const std::string& asking, char* program,
                  std::unique_ptr<charts::ChartDrawing>& drawing) {
    // Without a chart `drawing` is left as it was and no module is loaded.
    if (chartFile.empty())
        return true;
    // This is no template, so the branch not taken must still compile in every build. It calls
    // nothing, though, and so Charts is not instantiated there.
    if constexpr (kHasCharts) {
        const auto& charts = Charts();
        if (charts.table == nullptr) {
            Say(MissingPart(asking, "charts", "Qt"));
            Say(charts.problem);
            return false;
        }
        drawing = charts.table->startChartDrawing(program);
        return true;
    } else {
        Say(MissingPart(asking, "charts", "Qt"));
        return false;
    }
}

// The table is used without a test for null, so PrepareChart must first have returned true for a
// chart name that is not empty; an empty name also gives true but loads nothing. In a build
// without charts, coming here is a programming error and throws.
std::string ChartFileBytes(ChartFormat format, const std::vector<std::string>& keys,
                           const std::vector<std::vector<std::string>>& values,
                           const std::vector<BlockSummary>& summaries,
                           const ScheduleParameters& schedule, const std::string& experimentName) {
    if constexpr (kHasCharts)
        return Charts().table->chartFileBytes(format, keys, values, summaries, schedule,
                                              experimentName);
    else
        throw std::logic_error(MissingPart("a chart after PrepareChart:", "charts", "Qt"));
}

// Comes from the same module as ChartFileBytes and needs PrepareChart in the same way.
std::string FitChartBytes(ChartFormat format, const std::vector<FitChartCondition>& conditions,
                          std::uint64_t runs, const std::string& experimentName) {
    if constexpr (kHasCharts)
        return Charts().table->fitChartBytes(format, conditions, runs, experimentName);
    else
        throw std::logic_error(MissingPart("a chart after PrepareChart:", "charts", "Qt"));
}

std::string PrepareNetworkFiles(BatchOptions& options, NetworkRuns& runs) {
    // The first network option given, which the refusal names; none: no network
    // file is met, and no module loaded.
    std::string_view asking;
    // The pairs hold references, so no option text is copied. The order decides which option is
    // named: with both --start-from and --resume given, it is --start-from.
    for (const auto& [name, value] :
         {std::pair<std::string_view, const std::string&>{"--save-networks:", options.saveNetworks},
          {"--save-blocks:", options.saveBlocks},
          {"--start-from:", options.startFrom},
          {"--resume:", options.resume}}) {
        if (!value.empty()) {
            asking = name;
            break;
        }
    }
    if (asking.empty())
        return {};
    if constexpr (kHasNetworkFiles) {
        const auto& networkFiles = NetworkFiles();
        if (networkFiles.table == nullptr) {
            // The refusal first, as where the build has none, then why the
            // module could not be loaded; the caller says the last line.
            Say(MissingPart(asking, "network files", "HDF5"));
            return networkFiles.problem;
        }
        // The module's answer is passed on unchanged, "" when the runs can go ahead.
        return networkFiles.table->prepareNetworkRuns(options, runs);
    } else {
        // Returned and not said here, unlike in PrepareChart: the caller prints it.
        return MissingPart(asking, "network files", "HDF5");
    }
}

// Returns the exit status of the tool: the module's own when fitting runs, 2 when it cannot be
// had.
int FitCommand(int argc, char** argv) {
    if constexpr (kHasFitting) {
        const auto& fitting = Fitting();
        if (fitting.table == nullptr) {
            Say(MissingPart("fit:", "fitting", "NLopt"));
            Say(fitting.problem);
            return 2;
        }
        return fitting.table->runFitTool(argc, argv);
    } else {
        Say(MissingPart("fit:", "fitting", "NLopt"));
        return 2;
    }
}

}  // namespace kelvane
