#include "batch/batch_tool.h"

#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#if KELVANE_BATCH_CHARTS
#include <QFont>
#include <QGuiApplication>

#include "batch/batch_chart.h"
#endif
#include "batch/batch_options.h"
#include "batch/block_summary.h"
#include "batch/number_text.h"
#include "batch/ordered_runs.h"
#include "batch/output_files.h"
#include "batch/progress_bar.h"
#include "batch/run_rows.h"
#include "batch/stop_signals.h"
#include "model/random_source.h"

namespace kelvane {

namespace {

constexpr const char* kPrefix = "kelvane-batch: ";

void Say(const std::string& line) { std::cerr << kPrefix << line << '\n' << std::flush; }

#if KELVANE_BATCH_CHARTS

// Qt's notes about its platform (no runtime folder and the like) mean nothing
// to the user of a command-line tool; only its errors are passed on.
void QtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << kPrefix << message.toStdString() << '\n';
}

// Qt draws text only with an application object; the chart needs no display, so
// the offscreen platform is forced whatever the environment says.
std::unique_ptr<QGuiApplication> MakeChartApplication(char* program) {
    qInstallMessageHandler(QtErrorsOnly);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char* argv[] = {program, nullptr};
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    // The window's chart font, where the system lacks it.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    return application;
}
#endif

// The cores this process may run on, which a container or taskset can make
// fewer than the machine has.
unsigned DefaultThreads() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
    return std::max(1u, std::thread::hardware_concurrency());
}

void ReportFaultedRuns(const BlockSummary& summary) {
    const auto& seeds = summary.faultedSeeds();
    if (seeds.empty())
        return;
    std::string line;
    AppendInteger(line, seeds.size());
    line += " of ";
    AppendInteger(line, summary.runs());
    line += summary.runs() == 1 ? " run " : " runs ";
    line += seeds.size() == 1 ? "was" : "were";
    line += " stopped by a floating-point fault; seeds:";
    for (const std::uint32_t seed : seeds) {
        line += ' ';
        AppendInteger(line, seed);
    }
    Say(line);
}

struct Outputs {
    std::vector<std::unique_ptr<OutputFile>> files;
    OutputFile* out = nullptr;
    OutputFile* summary = nullptr;
    OutputFile* chart = nullptr;

    explicit Outputs(const BatchOptions& options) {
        auto add = [&](const char* option, const std::string& path) -> OutputFile* {
            if (path.empty())
                return nullptr;
            files.push_back(std::make_unique<OutputFile>(option, path));
            return files.back().get();
        };
        out = add("--out", options.out);
        summary = add("--summary", options.summary);
        chart = add("--chart", options.chart);
    }
};

BatchPlan MakePlan(const BatchOptions& options) {
    BatchPlan plan;
    plan.runs = options.runs;
    plan.threads = options.threads.value_or(DefaultThreads());
    if (options.seed) {
        plan.firstSeed = *options.seed;
    } else {
        // Without the seed a batch could never be repeated, so it is always told.
        plan.firstSeed = ClockSeed();
        std::string line = "seed ";
        AppendInteger(line, plan.firstSeed);
        line += " (repeat this batch with --seed ";
        AppendInteger(line, plan.firstSeed);
        line += ')';
        Say(line);
    }
    return plan;
}

// A stop signal discards every file in progress, keeping the old files as they
// were, and ends the process by that signal.
void EndIfStopped(Outputs& outputs, const BlockSummary& summary, std::uint64_t runs) {
    const int signal = StopSignal();
    if (signal == 0)
        return;
    outputs.files.clear();
    Say("interrupted after " + std::to_string(summary.runs()) + " of " + std::to_string(runs) +
        " runs; no file was written");
    EndBySignal(signal);
}

// Performs the runs, streaming the rows of --out in run order and collecting
// the summary. Returns 0, or 1 when --out could not be written.
int PerformRuns(const BatchPlan& plan, bool quiet, Outputs& outputs, BlockSummary& summary) {
    if (outputs.out && !outputs.out->write(kRunRowsHeader)) {
        Say(outputs.out->error());
        return 1;
    }
    bool writeFailed = false;
    std::string rows;
    ProgressBar progress(plan.runs, !quiet && isatty(STDERR_FILENO));
    RunInOrder(
        plan,
        [&](const RunRecord& record) {
            summary.add(record);
            if (outputs.out && !writeFailed) {
                rows.clear();
                AppendRunRows(rows, record);
                writeFailed = !outputs.out->write(rows);
            }
            progress.setDone(record.run);
        },
        [&] {
            progress.refresh();
            return StopSignal() == 0 && !writeFailed;
        });
    progress.finish();
    EndIfStopped(outputs, summary, plan.runs);
    if (writeFailed) {
        // A full disk is found at once rather than after hours of runs.
        Say(outputs.out->error());
        return 1;
    }
    return 0;
}

// Writes the summary and the chart, then puts every file in place; without
// files, prints the summary. Returns 0 or 1.
int WriteResults(const BatchOptions& options, Outputs& outputs, const BlockSummary& summary,
                 std::uint64_t runs) {
    const std::vector<BlockStatistics> table = summary.rows();
    if (outputs.summary && !outputs.summary->write(SummaryCsv(table))) {
        Say(outputs.summary->error());
        return 1;
    }
#if KELVANE_BATCH_CHARTS
    if (outputs.chart) {
        const QByteArray chart =
            EncodeBatchChart(*ChartFormatOf(options.chart), table, summary.runs());
        if (!outputs.chart->write(std::string_view(chart.constData(), chart.size()))) {
            Say(outputs.chart->error());
            return 1;
        }
    }
#endif
    // Each file is put in place only once all of them are complete.
    EndIfStopped(outputs, summary, runs);
    for (const auto& file : outputs.files) {
        if (std::string problem = file->commit(); !problem.empty()) {
            Say(problem);
            return 1;
        }
    }
    if (!options.writesFiles()) {
        const std::string text = SummaryCsv(table);
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0) {
            Say("writing the summary to standard output failed");
            return 1;
        }
    }
    return 0;
}

}  // namespace

int RunBatchTool(int argc, char** argv) {
    const ParsedOptions parsed = ParseBatchOptions(argc, argv, std::cout, std::cerr);
    if (!parsed.options)
        return parsed.exitStatus;
    const BatchOptions& options = *parsed.options;

    CatchStopSignals();
#if KELVANE_BATCH_CHARTS
    std::unique_ptr<QGuiApplication> application;
    if (!options.chart.empty())
        application = MakeChartApplication(argv[0]);
#else
    // Said before any run, so that no work is lost on a chart that cannot be drawn.
    if (!options.chart.empty()) {
        Say("--chart: this build of kelvane-batch has no charts (it was built without Qt); "
            "use --out and --summary");
        return 2;
    }
#endif

    // Every file is checked and opened before the first run, so that a bad
    // name is refused at once and not after hours of work.
    Outputs outputs(options);
    if (std::string problem = OpenOutputFiles(outputs.files); !problem.empty()) {
        Say(problem);
        return 2;
    }

    const BatchPlan plan = MakePlan(options);
    BlockSummary summary;
    if (const int status = PerformRuns(plan, options.quiet, outputs, summary); status != 0)
        return status;
    const int status = WriteResults(options, outputs, summary, plan.runs);
    ReportFaultedRuns(summary);
    return status;
}

}  // namespace kelvane
