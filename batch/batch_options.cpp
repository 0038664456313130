#include "batch/batch_options.h"

#include <CLI/CLI.hpp>

#include "batch/batch_help.h"
#include "batch/option_list.h"
#include "batch/repeat_options.h"
#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/parameter_values.h"
#include "results/manifest_path.h"
#include "results/run_rows.h"

namespace kelvane {

namespace {

constexpr const char* kProgram = "kelvane-batch";

// The experiment file, then every --set in order, then the checks across keys.
Experiment BuildExperiment(const BatchOptions& options) {
    Experiment experiment =
        options.experimentFile.empty() ? Experiment{} : LoadExperiment(options.experimentFile);
    ApplySettings(experiment, options.settings);
    // A sweep may set what the experiment alone lacks (more blocks for a later
    // chart_from); each of its conditions is checked instead.
    if (options.sweeps.empty())
        ValidateExperiment(experiment, options.settings.empty() ? options.experimentFile : "--set");
    return experiment;
}

// Whether the experiment is the one a network file was run under (--start-from
// or --resume without --experiment): the file's experiment, --set and --sweep
// are then taken where the file is read (network_runs.cpp).
bool ExperimentFromNetwork(const BatchOptions& options) {
    return options.experimentFile.empty() && options.repeatFile.empty() &&
           (!options.startFrom.empty() || !options.resume.empty());
}

// What the options say that a single option cannot: the options that go
// together, and the conditions of the sweep. Throws ExperimentError or
// ManifestError.
void CompleteOptions(CommandLine& line, const CLI::App& app) {
    BatchOptions& options = line.options;
    options.quiet = !line.quietFlags.empty();
    if (!options.repeatFile.empty()) {
        if (std::string problem = BesideRepeatLine(app); !problem.empty())
            throw ExperimentError(problem);
        TakeBatchFromManifest(options, line.outDir);
    } else {
        if (!line.outDir.empty())
            throw ExperimentError("--out-dir: goes with --repeat only; name each output instead");
        for (const std::string& text : line.sweepTexts)
            for (SweepAxis& axis : ParseSweepAxes(text))
                options.sweeps.push_back(std::move(axis));
        if (!line.shardText.empty())
            options.shard = ParseShard(line.shardText);
        if (!ExperimentFromNetwork(options))
            options.experiment = BuildExperiment(options);
    }
    if (options.shard) {
        if (options.out.empty())
            throw ExperimentError(
                "--shard: needs --out; the merge makes the batch's files from "
                "the runs files of its shards");
        if (!options.seed)
            throw ExperimentError("--shard: needs --seed, the same for every shard of the batch");
        if (options.shard->count > options.runs)
            throw ExperimentError("--shard: " + std::to_string(options.shard->count) +
                                  " shards of " + std::to_string(options.runs) +
                                  " runs; give at most one shard per run");
    }
    if (!options.manifest.empty() && !options.writesFiles())
        throw ExperimentError(
            "--manifest: says how files were made, and this batch writes none; "
            "give --out, --summary or --chart");
    if (options.manifest.empty())
        options.manifest = DefaultManifestPath(options.out, options.summary, options.chart);
    options.conditions =
        ExperimentFromNetwork(options)
            ? SweepConditions(options.experiment, {}, {})
            : SweepConditions(options.experiment, options.sweeps, options.settings);
}

// The help for the experiment that --experiment and --set give (the default
// without them), or the line saying why that experiment cannot be read.
std::string HelpFor(CLI::App& app, const BatchOptions& options, std::string& problem) {
    const bool experimentGiven = !options.experimentFile.empty() || !options.settings.empty();
    Experiment experiment;
    try {
        if (experimentGiven)
            experiment = BuildExperiment(options);
    } catch (const ExperimentError& error) {
        problem = error.what();
        return {};
    }
    const BatchHelpText help = BatchHelpFor(experiment, experimentGiven);
    app.description(help.description);
    app.footer(help.footer);
    return app.help();
}

}  // namespace

std::uint64_t BatchOptions::firstRun() const { return shard ? RunsOfShard(*shard, runs).first : 1; }

std::uint64_t BatchOptions::runsHere() const {
    return shard ? RunsOfShard(*shard, runs).count : runs;
}

ParsedOptions ParseBatchOptions(int argc, const char* const* argv, std::ostream& out,
                                std::ostream& err) {
    CommandLine line;
    const BatchHelpText help = BatchHelpFor(Experiment{}, false);
    CLI::App app(help.description, kProgram);
    app.footer(help.footer);
    // Wide enough that the longest option kept on the line of its description
    // (--set KEY=VALUE ...) stands two spaces clear of it.
    app.get_formatter()->column_width(24);
    app.set_version_flag("--version", std::string(kProgram) + " " KELVANE_VERSION);
    // Unknown arguments are collected and reported in the tool's own words.
    app.allow_extras();
    // The line of the option check that refused a value, in the tool's words.
    std::string refusal;
    AddBatchOptions(app, line, refusal);

    std::string problem;
    try {
        app.parse(argc, argv);
        problem = RepeatedOrFlagValueLine(app, line);
        if (problem.empty() && !app.remaining().empty())
            problem = ExtraArgumentLine(app.remaining().front());
    } catch (const CLI::CallForHelp&) {
        const std::string text = HelpFor(app, line.options, problem);
        if (problem.empty()) {
            out << text;
            return {std::nullopt, 0};
        }
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        return {std::nullopt, 0};
    } catch (const CLI::ValidationError& error) {
        problem = refusal.empty() ? error.what() : refusal;
    } catch (const CLI::ArgumentMismatch& error) {
        // Every option takes as many values as it finds; CLI11 runs out of
        // them only when the command line ends before the last one's value.
        problem = argc > 1 ? MissingValueLine(argv[argc - 1]) : std::string();
        if (problem.empty())
            problem = error.what();
    } catch (const CLI::ParseError& error) {
        problem = error.what();
    }
    if (problem.empty()) {
        try {
            CompleteOptions(line, app);
        } catch (const ExperimentError& error) {
            problem = error.what();
        } catch (const ManifestError& error) {
            problem = std::string("--repeat: ") + error.what();
        }
    }
    if (!problem.empty()) {
        err << kProgram << ": " << problem << '\n';
        return {std::nullopt, 2};
    }
    return {line.options, 0};
}

}  // namespace kelvane
