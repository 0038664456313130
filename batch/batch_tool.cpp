#include "batch/batch_tool.h"

#include <unistd.h>

#include <iostream>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "batch/batch_finish.h"
#include "batch/batch_options.h"
#include "batch/batch_writer.h"
#include "batch/merge_tool.h"
#include "batch/network_runs.h"
#include "batch/optional_parts.h"
#include "batch/progress_bar.h"
#include "batch/stop_signals.h"
#include "batch/tool_messages.h"
#include "model/random_source.h"
#include "results/default_threads.h"
#include "results/number_text.h"
#include "results/ordered_runs.h"
#include "results/repeat_comparison.h"

namespace kelvane {

namespace {

BatchPlan MakePlan(const BatchOptions& options, std::uint32_t firstSeed) {
    BatchPlan plan;
    plan.firstSeed = firstSeed;
    plan.runs = options.runsHere();
    plan.firstRun = options.firstRun();
    plan.threads = options.threads.value_or(DefaultBatchThreads());
    if (options.sweeps.empty()) {
        plan.parameters = options.experiment.parameters;
    } else {
        for (const SweepCondition& condition : options.conditions)
            plan.conditions.push_back(condition.experiment.parameters);
    }
    return plan;
}

// What the manifest says of the batch, its outputs aside.
Manifest BatchManifest(const BatchOptions& options, std::uint32_t firstSeed) {
    Manifest manifest;
    manifest.version = KELVANE_VERSION;
    // With a sweep, its first condition: every condition sets all the swept
    // keys anyway, and the experiment alone may be incomplete without them
    // (a chart_from beyond its blocks when the sweep sets more blocks).
    manifest.experiment = options.conditions.front().experiment;
    manifest.experimentFile = options.experimentFile;
    manifest.settings = options.settings;
    manifest.sweeps = options.sweeps;
    manifest.firstSeed = firstSeed;
    manifest.runs = options.runs;
    manifest.shard = options.shard;
    return manifest;
}

// Performs the runs, streaming the rows of --out in order and collecting the
// statistics. Returns 0, or 1 when --out could not be written.
int PerformRuns(const BatchPlan& plan, bool quiet, BatchWriter& writer) {
    const std::uint64_t total = plan.runs * plan.conditionCount();
    if (!writer.begin()) {
        Say(writer.error());
        return 1;
    }
    bool writeFailed = false;
    std::uint64_t done = 0;
    ProgressBar progress(total, !quiet && isatty(STDERR_FILENO));
    RunInOrder(
        plan,
        [&](const RunRecord& record) {
            writeFailed = !writer.add(record) || writeFailed;
            progress.setDone(++done);
        },
        [&] {
            progress.refresh();
            return StopSignal() == 0 && !writeFailed;
        });
    progress.finish();
    EndIfStopped(writer, total);
    if (writeFailed) {
        // A full disk is found at once rather than after hours of runs.
        Say(writer.error());
        return 1;
    }
    return 0;
}

}  // namespace

int RunBatchTool(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "merge")
        return RunMergeTool(argc - 1, argv + 1, argv[0]);
    if (argc >= 2 && std::string_view(argv[1]) == "fit")
        return FitCommand(argc - 1, argv + 1);
    const ParsedOptions parsed = ParseBatchOptions(argc, argv, std::cout, std::cerr);
    if (!parsed.options)
        return parsed.exitStatus;
    // Network files may make the batch a saved run's (--resume).
    BatchOptions options = *parsed.options;
    NetworkRuns networkRuns;
    if (std::string problem = PrepareNetworkFiles(options, networkRuns); !problem.empty()) {
        Say(problem);
        return 2;
    }

    CatchStopSignals();
    // Lives until the chart is drawn.
    std::unique_ptr<charts::ChartDrawing> drawing;
    const std::string chartRefusal =
        options.repeatOf ? "--repeat: " + options.repeatFile + " records a chart, and"
                         : std::string("--chart:");
    if (!PrepareChart(options.chart, chartRefusal, argv[0], drawing))
        return 2;

    // Without the seed a batch could never be repeated, so it is always told.
    const std::uint32_t firstSeed = options.seed.value_or(ClockSeed());
    // Every file is checked and opened before the first run, so that a bad
    // name is refused at once and not after hours of work.
    Manifest manifest = BatchManifest(options, firstSeed);
    manifest.input = networkRuns.input;
    manifest.networks = networkRuns.networks;
    BatchWriter writer({options.out, options.summary, options.chart, options.manifest},
                       std::move(manifest), options.conditions);
    if (std::string problem = writer.open(); !problem.empty()) {
        Say(problem);
        return 2;
    }
    if (!options.seed) {
        std::string line = "seed ";
        AppendInteger(line, firstSeed);
        line += " (repeat this batch with --seed ";
        AppendInteger(line, firstSeed);
        line += ')';
        Say(line);
    }

    BatchPlan plan = MakePlan(options, firstSeed);
    plan.performRun = networkRuns.perform;
    try {
        if (const int status = PerformRuns(plan, options.quiet, writer); status != 0)
            return status;
    } catch (const NetworkSaveFailed& failure) {
        Say(failure.what());
        return 1;
    }
    if (networkRuns.saved)
        for (SavedNetworkFiles::File& file : networkRuns.saved->inOrder())
            writer.addNetwork(file.path, std::move(file.sha256));
    int status = FinishBatch(writer, plan.runs * plan.conditionCount(), !options.writesFiles(), "");
    if (status == 0 && options.repeatOf) {
        const RepeatComparison comparison =
            CompareWithRecord(*options.repeatOf, options.repeatFile, writer.manifest().outputs);
        for (const std::string& line : comparison.lines)
            Say(line);
        status = comparison.same ? 0 : 3;
    }
    return status;
}

}  // namespace kelvane
