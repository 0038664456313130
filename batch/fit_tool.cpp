/*
 * Carries a fit from its arguments to its exit status: options are parsed, everything refusable is
 * checked, the search and the optional bootstrap run, and only then are files written. A new fit
 * takes its request from the command line; with --repeat, request and experiment come from a
 * manifest, and the fresh results are hashed against the recorded ones. Both ways share one path,
 * told apart by whether `recorded` holds a manifest. The status is 0 for success, 2 for a refusal
 * before the search, 1 for an output that cannot be written and 3 for a repeat that differs.
 */
#include "batch/fit_tool.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include <CLI/CLI.hpp>

#include "batch/optional_parts.h"
#include "batch/stop_signals.h"
#include "batch/tool_messages.h"
#include "charts/fit_chart.h"
#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/parameter_values.h"
#include "fit/fit_engine.h"
#include "fit/fit_input_error.h"
#include "fit/fit_manifest.h"
#include "fit/fit_outputs.h"
#include "fit/linked_rows.h"
#include "model/random_source.h"
#include "results/batch_limits.h"
#include "results/default_threads.h"
#include "results/manifest_path.h"
#include "results/number_text.h"
#include "results/repeat_comparison.h"
#include "results/save_file.h"
#include "results/sha256.h"

namespace kelvane {

namespace {

namespace fs = std::filesystem;

// An empty name leaves that file unwritten, though its text may still be computed so that a repeat
// can compare it.
struct FitOutputNames {
    std::string out;
    std::string trace;
    std::string summary;
    std::string chart;
    std::string manifest;
};

// `request` is what goes into the manifest and what a repeat takes back from it; the other fields
// concern one invocation. `seed` and `threads` are optional so that RunFitTool can tell an absent
// option from a given number.
struct FitOptions {
    FitRequest request;
    std::optional<std::uint32_t> seed;
    std::optional<unsigned> threads;
    FitOutputNames names;
    std::string repeatFile;
    bool quiet = false;
};

// "evaluation 12/200  best objective 0.0123...  at most 1:20 left", on one
// line of standard error redrawn in place.
class FitProgress {
public:
    FitProgress(int budget, bool enabled) : budget_(budget), enabled_(enabled) {}
    // Clears the line however the scope is left; after an explicit finish() it does nothing, as
    // shown_ is already false.
    ~FitProgress() { finish(); }
    FitProgress(const FitProgress&) = delete;
    FitProgress& operator=(const FitProgress&) = delete;

    void show(int evaluation, double best) {
        if (!enabled_)
            return;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        std::string line = "\rfit: evaluation ";
        AppendInteger(line, static_cast<std::uint64_t>(evaluation));
        line += '/';
        AppendInteger(line, static_cast<std::uint64_t>(budget_));
        line += "  best objective ";
        AppendDouble(line, best);
        // The search may end early, never late: the budget bounds what is left.
        line += "  at most ";
        // `evaluation` must count from 1, since the mean time divides by it. With 12 of 200 done
        // after 6 seconds, 6 / 12 * 188 gives at most 94 seconds.
        AppendDuration(line, elapsed / evaluation * (budget_ - evaluation));
        // The escape erases to the end of the line, so a shorter text leaves no remains of a
        // longer one drawn before it.
        line += " left\x1b[K";
        std::cerr << line << std::flush;
        shown_ = true;
    }
    // Erases only what show() has drawn, so a disabled progress sends no escape codes to standard
    // error.
    void finish() {
        if (shown_)
            std::cerr << "\r\x1b[K" << std::flush;
        shown_ = false;
    }

private:
    int budget_;
    bool enabled_;
    bool shown_ = false;
    // The clock starts with the object, which is therefore made right before the search: made
    // earlier, it would count the preparation as evaluation time and overstate what is left.
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Parses the command line; nothing when it was --help or refused (status set).
std::optional<FitOptions> ParseFitOptions(int argc, char** argv, int& status) {
    // CLI11 keeps references to these fields and fills them in parse(), so `options` is declared
    // before `app` and returned only once parsing is over.
    FitOptions options;
    FitRequest& request = options.request;
    CLI::App app(
        "Fits real-valued parameters of an experiment to observed values: every candidate is\n"
        "run on the same seeded networks, so a fit repeats to the byte.",
        "kelvane-batch fit");
    app.footer("The data file, the method and every output are told in docs/fitting.md.");
    // As kelvane-batch's own help: each option with what it takes, ranges and
    // defaults in its words (option_text in place of CLI11's type annotations).
    app.get_formatter()->column_width(24);
    app.add_option("--data", request.dataFile,
                   "Observed values (CSV): block, mean, optionally sem and pattern, and "
                   "condition columns named by experiment keys; or a summary of kelvane-batch "
                   "--summary as it stands")
        ->option_text("FILE.csv");
    app.add_option("--free", request.free,
                   "A real-valued key to fit, its range and optionally its start; repeatable "
                   "(e.g. --free learning.rate=0.01:0.2)")
        ->option_text("KEY=LOW:HIGH[:START] ...");
    app.add_option("--experiment", request.experimentFile,
                   "Experiment file (TOML) to start from; without it the default experiment")
        ->option_text("FILE.toml");
    app.add_option("--set", request.settings,
                   "Set one experiment key, after the file; repeatable (e.g. --set "
                   "settling.cycles=40)")
        ->option_text("KEY=VALUE ...");
    // CLI::Range takes both bounds as one type, hence the typed 1 here and the 1U of --threads.
    app.add_option("--runs", request.runs,
                   "Networks run for every candidate, per condition, 1 to " +
                       std::to_string(kMaxRuns) + " (default 100)")
        ->option_text("N")
        ->check(CLI::Range(std::uint64_t{1}, kMaxRuns))
        ->default_val(100);
    // The 32-bit type sets the upper limit here in place of a range check. Without the option the
    // field stays empty, and RunFitTool asks the clock.
    app.add_option("--seed", options.seed,
                   "Seed of the first network, 0 to 4294967295 (default: from the clock)")
        ->option_text("S");
    app.add_option(
           "--threads", options.threads,
           "Worker threads, 1 to " + std::to_string(kMaxThreads) + " (default: one per core)")
        ->option_text("T")
        ->check(CLI::Range(1U, kMaxThreads));
    app.add_option("--link", request.link,
                   "How scores meet observed values: none, or linear (observed = a*score + b) "
                   "(default none)")
        ->option_text("LINK")
        ->check(CLI::IsMember({"none", "linear"}))
        ->default_val("none");
    // Taken as plain text: ParseFitMethod judges it in PrepareFit, where a method read from a
    // manifest passes the same way.
    app.add_option("--method", request.method,
                   "The search, GLOBAL+LOCAL: crs2, direct-l or none, then bobyqa, subplex or "
                   "none (default crs2+bobyqa)")
        ->option_text("METHOD")
        ->default_val("crs2+bobyqa");
    app.add_option("--max-evaluations", request.maxEvaluations,
                   "Evaluations in all, 1 to 1000000 (default 200)")
        ->option_text("N")
        ->check(CLI::Range(1, 1'000'000))
        ->default_val(200);
    app.add_option("--bootstrap", request.bootstrap,
                   "Residual-bootstrap refits giving each value's 95% interval, 0 to 100000 "
                   "(default 0: none)")
        ->option_text("B")
        ->check(CLI::Range(0, 100'000))
        ->default_val(0);
    app.add_option("--out", options.names.out, "The fitted experiment (TOML)")
        ->option_text("FILE.toml");
    app.add_option("--trace", options.names.trace, "One row per evaluation (CSV)")
        ->option_text("FILE.csv");
    app.add_option("--summary", options.names.summary,
                   "The best fit's model values beside the observed ones (CSV)")
        ->option_text("FILE.csv");
    app.add_option("--chart", options.names.chart,
                   "The observed points over the best fit's curve and its band (.png or .svg)")
        ->option_text("FILE");
    app.add_option("--manifest", options.names.manifest,
                   "How the files were made and their SHA-256 (TOML); default: beside the first "
                   "output")
        ->option_text("FILE.toml");
    app.add_option("--repeat", options.repeatFile,
                   "Fit again as a manifest records and say whether every byte is the same")
        ->option_text("MANIFEST");
    app.add_flag("--quiet", options.quiet, "No progress line");
    // CallForHelp derives from ParseError in CLI11, so it has to be caught first; in the other
    // order --help would be reported as a refusal with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        status = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        Say("fit: " + std::string(error.what()));
        status = 2;
        return std::nullopt;
    }
    return options;
}

std::string ParentOf(const std::string& file) {
    // A bare name has an empty parent, which is_directory would reject: "fit.csv" gives ".",
    // "results/fit.csv" gives "results".
    const fs::path parent = fs::path(file).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The output's name relative to the manifest's folder.
std::string RelativeToManifest(const std::string& file, const std::string& manifest) {
    // Works on the path text alone, so neither file has to exist and links are not followed. For
    // the manifest "results/fit.toml", the output "results/plots/c.svg" becomes "plots/c.svg" and
    // "other/c.svg" becomes "../other/c.svg".
    const fs::path base = fs::absolute(ParentOf(manifest)).lexically_normal();
    return fs::absolute(file).lexically_normal().lexically_relative(base).generic_string();
}

// What the search starts from. `experiment` holds the values before fitting, and the manifest
// records it in that state, so that a repeat sets out from the same point. `request` is a copy of
// its own because RunFitTool still has to put the seed in.
struct FitInput {
    FitRequest request;
    Experiment experiment;
    FitSettings settings;
    std::string recordedDataSha256;
};

// Everything checked before the first run. Throws FitInputError, ExperimentError
// or ManifestError.
FitInput PrepareFit(const FitOptions& options, std::optional<Manifest>& recorded) {
    FitInput input;
    // A repeat takes the whole request from the manifest, so --free, --set, --runs and the like on
    // the same command line have no effect; the thread count, --quiet and the output names still
    // do. `recorded` stays empty for a new fit, which is how RunFitTool knows the two apart.
    if (!options.repeatFile.empty()) {
        recorded = ReadManifest(options.repeatFile, ManifestKind::Fit);
        input.request = RequestOf(*recorded);
        // The experiment is taken as the manifest holds it, so the original experiment file is not
        // read again and may have changed since.
        input.experiment = recorded->experiment;
    } else {
        input.request = options.request;
        if (input.request.dataFile.empty())
            throw FitInputError("--data: needed; the observed values to fit");
        if (input.request.free.empty())
            throw FitInputError("--free: needed at least once; the keys to fit");
        input.experiment = input.request.experimentFile.empty()
                               ? Experiment{}
                               : LoadExperiment(input.request.experimentFile);
        // Settings go over the file's values, and validation comes after both so that it sees the
        // values the fit will start from.
        ApplySettings(input.experiment, input.request.settings);
        ValidateExperiment(input.experiment,
                           input.request.settings.empty() ? input.request.experimentFile : "--set");
    }
    FitSettings& settings = input.settings;
    settings.method = ParseFitMethod(input.request.method);
    settings.maxEvaluations = input.request.maxEvaluations;
    // Any text but "linear" means no link; on the command line IsMember has already limited it to
    // the two words.
    settings.problem.link = input.request.link == "linear" ? FitLink::Linear : FitLink::None;
    settings.problem.runs = input.request.runs;
    // Keys are compared after parsing, so the same key with two different ranges is refused as
    // well: learning.rate=0.01:0.2 followed by learning.rate=0.05:0.1 stops at the second. The
    // order given here is the order of the values in the result and in the report.
    for (const std::string& text : input.request.free) {
        FreeParameter free = ParseFreeParameter(text, input.experiment);
        for (const FreeParameter& earlier : settings.problem.free)
            if (earlier.key == free.key)
                throw FitInputError("--free " + text + ": " + free.key + " is already free");
        settings.problem.free.push_back(std::move(free));
    }
    settings.problem.data =
        ReadObservedData(input.request.dataFile, input.experiment, settings.problem.free);
    // A repeat reads the data file anew, so its hash is checked before any run: with other data, a
    // difference in the outputs would tell nothing about the fit itself.
    if (recorded && recorded->fit->dataSha256 != settings.problem.data.sha256)
        throw FitInputError("--repeat: " + input.request.dataFile + " is not the data the fit of " +
                            options.repeatFile + " read: its SHA-256 differs");
    return input;
}

// The chart of the best fit, in the observed units.
std::string FitChart(const FitProblem& problem, const FitResult& result, const std::string& name,
                     const std::string& experimentName) {
    std::vector<FitChartCondition> conditions;
    const FitEvaluation& best = result.bestEvaluation;
    for (std::size_t c = 0; c < problem.data.conditions.size(); ++c) {
        const FitCondition& observed = problem.data.conditions[c];
        // A curve for each pattern the data observe, in declaration order.
        for (std::size_t p = 0; p < observed.patternNames.size(); ++p) {
            FitChartCondition condition;
            // The points of all patterns lie in one list, so each pattern picks out its own by
            // index.
            for (const ObservedPoint& point : observed.points) {
                if (point.pattern == p)
                    condition.points.emplace_back(point.block, point.mean);
            }
            // A pattern without observations gets no curve, even though the model has rows for it.
            if (condition.points.empty())
                continue;
            // The summaries are indexed by condition and then pattern, in the order of the
            // observed data, so `c` and `p` must not be renumbered when a pattern is skipped.
            condition.curve = LinkedRows(best.summaries[c][p], best.a, best.b);
            if (problem.data.hasPattern)
                condition.label = observed.patternNames[p];
            // Several patterns are told apart by colour and a legend, whose
            // entries name the condition too where there are several.
            if (observed.patternNames.size() > 1) {
                // The declaration index, not the count of curves so far: if the first of three
                // patterns has no points, the others keep 1 and 2. The label gathers the
                // condition's values after the name, as in "A, learning.rate = 0.03;
                // settling.cycles = 50".
                condition.pattern = p;
                for (std::size_t k = 0; k < observed.values.size(); ++k)
                    condition.label += (k == 0 ? ", " : "; ") + problem.data.conditionKeys[k] +
                                       " = " + observed.values[k];
            }
            conditions.push_back(std::move(condition));
        }
    }
    return FitChartBytes(ChartFormatOf(name).value_or(ChartFormat::Png), conditions, problem.runs,
                         experimentName);
}

// `kind` is a view, so it must refer to text that outlives the table; the literals in RunFitTool
// do. `text` holds the complete bytes, from which both the file and its hash are made.
struct OutputText {
    std::string_view kind;
    std::string name;
    std::string text;
};

// The chart file a manifest records, or "".
std::string RecordedChart(const Manifest& manifest) {
    for (const ManifestOutput& output : manifest.outputs) {
        if (output.kind == kChartOutput)
            return output.file;
    }
    return {};
}

}  // namespace

int RunFitTool(int argc, char** argv) {
    int status = 0;
    const std::optional<FitOptions> parsed = ParseFitOptions(argc, argv, status);
    if (!parsed)
        return status;
    const FitOptions& options = *parsed;
    std::optional<Manifest> recorded;
    FitInput input;
    try {
        input = PrepareFit(options, recorded);
    } catch (const FitInputError& error) {
        Say(std::string("fit: ") + error.what());
        return 2;
    } catch (const ExperimentError& error) {
        Say(std::string("fit: ") + error.what());
        return 2;
    } catch (const ManifestError& error) {
        Say(std::string("fit: ") + error.what());
        return 2;
    }
    FitRequest& request = input.request;
    FitSettings& settings = input.settings;
    const FitOutputNames& names = options.names;
    // Folders are checked before the search, so that a mistyped path does not cost a whole fit.
    // Other write failures show only when saving and end with status 1.
    for (const std::string* name :
         {&names.out, &names.trace, &names.summary, &names.chart, &names.manifest}) {
        if (!name->empty() && !fs::is_directory(ParentOf(*name))) {
            Say("fit: '" + *name + "' cannot be written: its folder does not exist");
            return 2;
        }
    }

    // Lives until the chart is drawn.
    std::unique_ptr<charts::ChartDrawing> drawing;
    if (!names.chart.empty() && !ChartFormatOf(names.chart)) {
        Say("fit: --chart: '" + names.chart + "' must end in .png or .svg");
        return 2;
    }
    // A repeat draws the chart its manifest records, in the recorded format.
    std::string chartName = names.chart;
    // Kept apart from names.chart: a recorded chart is drawn for its hash, yet no file is written
    // unless --chart names one.
    if (chartName.empty() && recorded)
        chartName = RecordedChart(*recorded);
    if (!PrepareChart(chartName, "fit: --chart:", argv[0], drawing))
        return 2;

    // A repeat keeps the seed its manifest gave. For a new fit the seed goes into the request, so
    // that the manifest records the one really used, even when it came from the clock; that one is
    // also told to the user, --quiet or not.
    if (!recorded) {
        request.seed = options.seed.value_or(ClockSeed());
        if (!options.seed) {
            std::string line = "fit: seed ";
            AppendInteger(line, request.seed);
            line += " (repeat this fit with --seed ";
            AppendInteger(line, request.seed);
            line += ')';
            Say(line);
        }
    }
    settings.problem.seed = request.seed;
    // Threads are not taken from the manifest, so a repeat may use another number of them than the
    // first fit did.
    settings.problem.threads = options.threads.value_or(DefaultBatchThreads());

    CatchStopSignals();
    // The line is drawn only on a terminal, which keeps carriage returns and escape codes out of
    // redirected output.
    FitProgress progress(settings.maxEvaluations, !options.quiet && isatty(STDERR_FILENO));
    FitResult result;
    // RunFit calls the first function with each trace row and polls the second, which turns false
    // once a stop signal has come; the search then ends by throwing FitStopped and no output is
    // written.
    try {
        result = RunFit(
            settings,
            [&](const TraceRow& row, double best) { progress.show(row.evaluation, best); },
            [] { return StopSignal() == 0; });
    } catch (const FitStopped&) {
        progress.finish();
        EndBySignal(StopSignal());
    }
    // Cleared here because the destructor runs only on return, when the bootstrap note and the
    // report would already have met the progress line.
    progress.finish();
    std::optional<BootstrapResult> bootstrap;
    if (request.bootstrap > 0) {
        if (!options.quiet && isatty(STDERR_FILENO))
            std::cerr << "fit: " << request.bootstrap << " bootstrap refits..." << std::flush;
        try {
            bootstrap =
                BootstrapFit(settings, result, request.bootstrap, [] { return StopSignal() == 0; });
        } catch (const FitStopped&) {
            EndBySignal(StopSignal());
        }
        if (!options.quiet && isatty(STDERR_FILENO))
            std::cerr << "\r\x1b[K" << std::flush;
    }

    const Experiment fitted = FittedExperiment(input.experiment, settings.problem, result);
    // Every text is made before the first file is saved, named or not, because a repeat compares
    // them all. The order matters: the first named output decides where a default manifest goes.
    // Without a chart name the chart's text is empty.
    const std::vector<OutputText> outputs = {
        {"fit", names.out,
         FitTomlText(fitted, request, settings.problem, result, bootstrap ? &*bootstrap : nullptr)},
        {"trace", names.trace, FitTraceText(settings.problem, result)},
        {"summary", names.summary, FitSummaryText(settings.problem, result)},
        {"chart", names.chart,
         chartName.empty()
             ? std::string()
             : FitChart(settings.problem, result, chartName,
                        fitted.name == kDefaultExperimentName ? std::string() : fitted.name)},
    };
    Manifest manifest = FitManifest(request, settings.problem.data.sha256, input.experiment);
    manifest.version = KELVANE_VERSION;
    std::string manifestName = names.manifest;
    // The first failure ends the tool, leaving the files saved so far in place and no new
    // manifest. With --trace and --summary alone, the default manifest name comes from the trace.
    for (const OutputText& output : outputs) {
        if (output.name.empty())
            continue;
        if (manifestName.empty())
            manifestName = ManifestPathFor(output.name);
        if (std::string problem = SaveWholeFile(output.name, output.text); !problem.empty()) {
            Say("fit: '" + output.name + "' cannot be written: " + problem);
            return 1;
        }
    }
    // Hashes are listed only after every save has succeeded, and the manifest is written last, so
    // it never names an output that failed. Given --manifest alone, it is written with no outputs
    // listed.
    for (const OutputText& output : outputs) {
        if (!output.name.empty())
            manifest.outputs.push_back({std::string(output.kind),
                                        RelativeToManifest(output.name, manifestName),
                                        Sha256Hex(output.text)});
    }
    if (!manifestName.empty()) {
        if (std::string problem = SaveWholeFile(manifestName, ManifestToToml(manifest));
            !problem.empty()) {
            Say("fit: '" + manifestName + "' cannot be written: " + problem);
            return 1;
        }
    }

    // The result in brief, on standard output.
    std::string report;
    // The free keys, result.best and the bootstrap intervals run in parallel, so one index serves
    // all three.
    for (std::size_t i = 0; i < settings.problem.free.size(); ++i) {
        report += settings.problem.free[i].key + " = ";
        AppendDouble(report, result.best[i]);
        report += '\n';
    }
    report += "objective = ";
    AppendDouble(report, result.bestEvaluation.objective);
    // No newline follows yet, so that a and b can join the same line; each later part opens with
    // its own newline.
    report += "\nlink = " + std::string(FitLinkName(settings.problem.link));
    if (settings.problem.link == FitLink::Linear) {
        report += ", a = ";
        AppendDouble(report, result.bestEvaluation.a);
        report += ", b = ";
        AppendDouble(report, result.bestEvaluation.b);
    }
    if (bootstrap) {
        for (std::size_t i = 0; i < settings.problem.free.size(); ++i) {
            report += "\n" + settings.problem.free[i].key + " 95% interval = ";
            AppendDouble(report, bootstrap->intervals[i].low);
            report += " to ";
            AppendDouble(report, bootstrap->intervals[i].high);
        }
    }
    report += "\nevaluations = ";
    // The number of evaluations made, which may be below the budget when the search ends early.
    AppendInteger(report, result.trace.size());
    report += '\n';
    std::cout << report << std::flush;

    if (recorded) {
        // Every output the fit computed, written or not, meets the recorded one.
        std::vector<ManifestOutput> repeated;
        repeated.reserve(outputs.size());
        for (const OutputText& output : outputs)
            repeated.push_back({std::string(output.kind), output.name, Sha256Hex(output.text)});
        const RepeatComparison comparison =
            CompareWithRecord(*recorded, options.repeatFile, repeated);
        for (const std::string& line : comparison.lines)
            Say("fit: " + line);
        // 3 sets a repeat that ran but differs apart from a refusal (2) and a failed write (1), so
        // a script can tell them by status alone.
        return comparison.same ? 0 : 3;
    }
    return 0;
}

}  // namespace kelvane
