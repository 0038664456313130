#include "batch/batch_options.h"

#include <charconv>
#include <filesystem>
#include <map>

#include <CLI/CLI.hpp>

#include "batch/chart_format.h"
#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/parameter_table.h"
#include "experiment/parameter_values.h"
#include "experiment/value_text.h"

namespace kelvane {

namespace {

constexpr const char* kProgram = "kelvane-batch";

std::string Range(std::uint64_t low, std::uint64_t high) {
    return std::to_string(low) + " to " + std::to_string(high);
}

// Accepts only plain decimal digits within [low, high]: no sign, no blanks, no
// hexadecimal, no fraction, so that a typing slip is never read as some other
// number.
CLI::Validator WholeNumber(std::uint64_t low, std::uint64_t high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            std::uint64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            // from_chars takes digits only: no sign, blank or prefix gets through.
            if (error == std::errc() && stop == end && value >= low && value <= high)
                return {};
            return "'" + text + "' is not allowed; give a whole number from " + Range(low, high);
        },
        "");
}

CLI::Validator FileName() {
    return CLI::Validator(
        [](const std::string& text) -> std::string {
            return text.empty() ? "the file name is empty" : std::string();
        },
        "");
}

CLI::Validator ChartName() {
    return CLI::Validator(
        [](const std::string& text) -> std::string {
            if (ChartFormatOf(text))
                return {};
            return "'" + text + "' is not allowed; the name must end in .png or .svg";
        },
        "");
}

constexpr const char* kDescription =
    "Runs the Kelvane schedule (a prepared network, 57 trial blocks of 20 presentations, the\n"
    "target shown in blocks 26-30 and 56-57, or the schedule of an experiment file) for many\n"
    "seeded networks on every core, without a window, and writes the scores, their summary\n"
    "per block and a chart.\n"
    "Without --out, --summary and --chart the summary is printed to standard output.";

constexpr const char* kFooter =
    "Run k (k = 1 ... N) reseeds its preparation with (S + k - 1) mod 2^32, so run 1 of\n"
    "--seed S repeats a run of the window whose preparation drew seed S. Results are the\n"
    "same, bit for bit and row for row, for every number of threads.\n"
    "\n"
    "--out: one row per run and block, 'run,seed,attempts,block,score,status'. Block 0 is\n"
    "the preparation's accepted score, blocks 1-57 the score after each block. A run stopped\n"
    "by a floating-point fault has, for the block where it stopped, an empty score and the\n"
    "fault as status ('overflow', 'division by zero', 'invalid operation'), and no later rows.\n"
    "A run whose preparation drew max_attempts networks and accepted none has one row for\n"
    "block 0 with status 'preparation failed'.\n"
    "\n"
    "--summary: one row per block 0-57, 'block,target,n,mean,sd,sem,ci95_low,ci95_high',\n"
    "over the n runs that completed the block. sd divides by n - 1, sem = sd / sqrt(n), and\n"
    "the 95% interval is mean -/+ t * sem with t the 0.975 quantile of Student's t\n"
    "distribution with n - 1 degrees of freedom. Fields that need two runs are empty for\n"
    "n = 1. Failed runs and their seeds are reported on standard error; when more than a\n"
    "tenth of the runs (of any condition of a sweep) stopped on a floating-point fault, a\n"
    "last line says so and points to docs/model.md#runs-that-stop.\n"
    "\n"
    "--chart: the mean score per block with its 95% interval, as PNG or SVG by the name.\n"
    "\n"
    "--sweep KEY=V1,V2,...: runs every combination of the swept values (the first --sweep\n"
    "varying slowest) over the experiment and its --set values; run k of every condition\n"
    "has the seed S + k - 1. Each swept key becomes a column, named by the key, before 'run'\n"
    "in --out and before 'block' in --summary (one row per condition and block); the chart\n"
    "draws a line per condition (up to 8 in one plot, more as a grid of small plots).\n"
    "\n"
    "Every batch that writes a file writes a manifest beside it (--manifest, by default\n"
    "RUNS.manifest.toml beside the first output): the version, the whole experiment, every\n"
    "--set and --sweep, the first seed, the runs and the SHA-256 of each output.\n"
    "--repeat MANIFEST [--out-dir DIR] performs that batch again, writes its files into DIR\n"
    "(default: the current folder, never over the recorded files) and says whether every\n"
    "byte is the same as recorded.\n"
    "\n"
    "--shard K/N performs the K-th of N equal slices of the runs of every condition; once\n"
    "all shards are done, 'kelvane-batch merge MANIFEST... [--out F] [--summary F] [--chart F]'\n"
    "writes the files of the whole batch, byte for byte (kelvane-batch merge --help).\n"
    "\n"
    "Numbers are written with 17 significant digits, so each reads back to the same double.\n"
    "Every file appears only when complete; an interrupted batch leaves the old file as it\n"
    "was. Exit status: 0 done (runs stopped by a fault included), 1 a file could not be\n"
    "written, 2 bad command line (or a manifest that cannot be repeated or merged), 3 a\n"
    "repeat whose bytes differ from the recorded ones.\n";

// What each option takes, for the messages about a missing value.
const std::map<std::string, std::string>& AllowedValues() {
    static const std::map<std::string, std::string> allowed = {
        {"--runs", "a whole number from " + Range(1, kMaxRuns)},
        {"--seed", "a whole number from " + Range(0, 4294967295u)},
        {"--threads", "a whole number from " + Range(1, kMaxThreads)},
        {"--out", "a file name"},
        {"--summary", "a file name"},
        {"--chart", "a file name ending in .png or .svg"},
        {"--experiment", "an experiment file (TOML)"},
        {"--set", "KEY=VALUE, a key of the experiment (see --help)"},
        {"--sweep", "KEY=V1,V2,..., a key of the experiment and its values"},
        {"--shard", "K/N, the K-th of N slices of the runs"},
        {"--manifest", "a file name"},
        {"--repeat", "a manifest file"},
        {"--out-dir", "a folder"},
    };
    return allowed;
}

// CLI11 words a wrong number of values for the developer; say it for the user.
std::string MismatchLine(const CLI::ArgumentMismatch& error) {
    const std::string text = error.what();
    std::string option = text.substr(0, text.find_first_of(": "));
    if (option.rfind("--", 0) != 0)
        option.insert(0, "--");
    if (text.find("received") != std::string::npos)
        return option + ": given more than once; give it once";
    if (text.find("flag override") != std::string::npos)
        return option + ": takes no value";
    const auto allowed = AllowedValues().find(option);
    return option + ": needs a value" +
           (allowed != AllowedValues().end() ? ", " + allowed->second : std::string());
}

std::string ExtraArgumentLine(const std::string& argument) {
    if (argument.size() > 1 && argument.front() == '-')
        return argument.substr(0, argument.find('=')) +
               ": unknown option; the options are --experiment, --set, --sweep, --runs, --seed, "
               "--threads, --shard, --out, --summary, --chart, --manifest, --repeat, --out-dir, "
               "--quiet, --help and --version, and the command merge";
    return "'" + argument +
           "': unexpected argument; each value follows its option, as in --runs 100";
}

CLI::Validator ShardForm() {
    return CLI::Validator(
        [](const std::string& text) -> std::string {
            if (ParseShard(text))
                return {};
            return "'" + text +
                   "' is not allowed; give K/N, the K-th of N shards with 1 <= K <= N, "
                   "as in --shard 2/3";
        },
        "");
}

// The experiment file, then every --set in order, then the checks across keys.
Experiment BuildExperiment(const BatchOptions& options) {
    Experiment experiment =
        options.experimentFile.empty() ? Experiment{} : LoadExperiment(options.experimentFile);
    for (const std::string& setting : options.settings) {
        const std::size_t equals = setting.find('=');
        if (equals == std::string::npos || equals == 0)
            throw ExperimentError("--set: '" + OneLineText(setting) +
                                  "' is not KEY=VALUE, as in --set learning.rate=0.03");
        SetParameter(experiment, std::string_view(setting).substr(0, equals),
                     std::string_view(setting).substr(equals + 1));
    }
    // A sweep may set what the experiment alone lacks (more blocks for a later
    // chart_from); each of its conditions is checked instead.
    if (options.sweeps.empty())
        ValidateExperiment(experiment, options.settings.empty() ? options.experimentFile : "--set");
    return experiment;
}

// The batch a manifest describes, written again under `outDir` with the
// recorded names (a name that climbs out of the manifest's folder by its file
// name alone).
void TakeBatchFromManifest(BatchOptions& options, const std::string& outDir) {
    namespace fs = std::filesystem;
    const Manifest manifest = ReadManifest(options.repeatFile);
    if (const auto problem = VersionProblem(manifest, KELVANE_VERSION))
        throw ExperimentError("--repeat: " + options.repeatFile + " " + *problem);
    const fs::path folder = outDir.empty() ? fs::path(".") : fs::path(outDir);
    auto place = [&](const std::string& recorded) {
        const fs::path name = fs::path(recorded).lexically_normal();
        const bool climbs = name.is_absolute() || (!name.empty() && *name.begin() == "..");
        return (folder / (climbs ? name.filename() : name)).string();
    };
    options.experiment = manifest.experiment;
    options.experimentFile = manifest.experimentFile;
    options.settings = manifest.settings;
    options.sweeps = manifest.sweeps;
    options.seed = manifest.firstSeed;
    options.runs = manifest.runs;
    options.shard = manifest.shard;
    for (const ManifestOutput& output : manifest.outputs) {
        std::string& name = output.kind == kRunsOutput      ? options.out
                            : output.kind == kSummaryOutput ? options.summary
                                                            : options.chart;
        name = place(output.file);
    }
    options.manifest = (folder / fs::path(options.repeatFile).filename()).string();
    options.repeatOf = manifest;
    // The files the manifest describes are the evidence the repeat is checked
    // against; they are never written over.
    const fs::path recordedFolder = fs::path(options.repeatFile).parent_path();
    auto same = [](const fs::path& a, const fs::path& b) {
        std::error_code error;
        return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
    };
    bool overwrites = same(options.manifest, options.repeatFile);
    for (const ManifestOutput& output : manifest.outputs)
        overwrites = overwrites || same(place(output.file), recordedFolder / output.file);
    if (overwrites)
        throw ExperimentError("--repeat: would write over the files " + options.repeatFile +
                              " describes; give --out-dir with another folder");
    std::error_code ignored;
    for (const std::string* file : {&options.out, &options.summary, &options.chart})
        if (!file->empty())
            fs::create_directories(fs::path(*file).parent_path(), ignored);
}

// What the options say that a single option cannot: the options that go
// together, and the conditions of the sweep. Throws ExperimentError.
void CompleteOptions(BatchOptions& options, const CLI::App& app, const std::string& outDir,
                     const std::vector<std::string>& sweepTexts, const std::string& shardText) {
    if (!options.repeatFile.empty()) {
        for (const char* option : {"--experiment", "--set", "--sweep", "--runs", "--seed",
                                   "--shard", "--out", "--summary", "--chart", "--manifest"}) {
            if (app.count(option) > 0)
                throw ExperimentError(std::string("--repeat: takes the batch from its manifest; ") +
                                      option +
                                      " cannot go with it (only --out-dir, --threads "
                                      "and --quiet can)");
        }
        TakeBatchFromManifest(options, outDir);
    } else {
        if (!outDir.empty())
            throw ExperimentError("--out-dir: goes with --repeat only; name each output instead");
        for (const std::string& text : sweepTexts)
            options.sweeps.push_back(ParseSweepOption(text));
        if (!shardText.empty())
            options.shard = ParseShard(shardText);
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
    if (options.manifest.empty() && options.writesFiles())
        options.manifest = ManifestPathFor(!options.out.empty()       ? options.out
                                           : !options.summary.empty() ? options.summary
                                                                      : options.chart);
    options.conditions = SweepConditions(options.experiment, options.sweeps, options.settings);
}

}  // namespace

std::uint64_t BatchOptions::firstRun() const { return shard ? RunsOfShard(*shard, runs).first : 1; }

std::uint64_t BatchOptions::runsHere() const {
    return shard ? RunsOfShard(*shard, runs).count : runs;
}

std::string ManifestPathFor(const std::string& firstOutput) {
    std::filesystem::path path(firstOutput);
    return (path.parent_path() / path.stem()).string() + ".manifest.toml";
}

ParsedOptions ParseBatchOptions(int argc, const char* const* argv, std::ostream& out,
                                std::ostream& err) {
    BatchOptions options;
    CLI::App app(kDescription, kProgram);
    app.footer(std::string(kFooter) + "\n" + ParameterHelp());
    // Wide enough that the longest option kept on the line of its description
    // (--set KEY=VALUE ...) stands two spaces clear of it.
    app.get_formatter()->column_width(24);
    app.set_version_flag("--version", std::string(kProgram) + " " KELVANE_VERSION);
    // Unknown arguments are collected and reported in the tool's own words.
    app.allow_extras();

    app.add_option("--experiment", options.experimentFile,
                   "Experiment file (TOML), or a manifest (its experiment); without it the "
                   "default experiment")
        ->type_name("FILE.toml")
        ->check(FileName());
    app.add_option("--set", options.settings,
                   "Set one experiment key, after the file; repeatable (e.g. "
                   "--set learning.rate=0.03)")
        ->type_name("KEY=VALUE")
        ->take_all()
        ->allow_extra_args(false);
    std::vector<std::string> sweepTexts;
    app.add_option("--sweep", sweepTexts,
                   "Run every combination of the values of the swept keys, the first --sweep "
                   "varying slowest; repeatable (e.g. --sweep learning.rate=0.03,0.045; values "
                   "holding commas are separated by ';')")
        ->type_name("KEY=V1,V2,...")
        ->take_all()
        ->allow_extra_args(false);
    app.add_option("--runs", options.runs,
                   "Number of runs, " + Range(1, kMaxRuns) + " (default 100)")
        ->type_name("N")
        ->check(WholeNumber(1, kMaxRuns));
    app.add_option("--seed", options.seed,
                   "Seed of run 1, " + Range(0, 4294967295u) + " (default: from the clock)")
        ->type_name("S")
        ->check(WholeNumber(0, 4294967295u));
    app.add_option("--threads", options.threads,
                   "Worker threads, " + Range(1, kMaxThreads) + " (default: one per core)")
        ->type_name("T")
        ->check(WholeNumber(1, kMaxThreads));
    std::string shardText;
    app.add_option("--shard", shardText,
                   "Perform only the K-th of N equal slices of the runs of every condition, "
                   "for `kelvane-batch merge` to join (needs --seed and --out)")
        ->type_name("K/N")
        ->check(ShardForm());
    app.add_option("--out", options.out, "Scores of every run and block (CSV)")
        ->type_name("FILE.csv")
        ->check(FileName());
    app.add_option("--summary", options.summary, "Statistics per block (CSV)")
        ->type_name("FILE.csv")
        ->check(FileName());
    app.add_option("--chart", options.chart, "Chart of the mean per block (.png or .svg)")
        ->type_name("FILE")
        ->check(FileName() & ChartName());
    app.add_option("--manifest", options.manifest,
                   "How the files were made and their SHA-256 (TOML); default: beside the "
                   "first output, as RUNS.manifest.toml")
        ->type_name("FILE.toml")
        ->check(FileName());
    app.add_option("--repeat", options.repeatFile,
                   "Perform the batch of a manifest again and say whether every byte is the same")
        ->type_name("MANIFEST")
        ->check(FileName());
    std::string outDir;
    app.add_option("--out-dir", outDir,
                   "With --repeat: the folder for the new files (default: the current folder)")
        ->type_name("DIR")
        ->check(FileName());
    app.add_flag("--quiet", options.quiet, "No progress bar")->disable_flag_override();

    std::string problem;
    try {
        app.parse(argc, argv);
        if (!app.remaining().empty())
            problem = ExtraArgumentLine(app.remaining().front());
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return {std::nullopt, 0};
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        return {std::nullopt, 0};
    } catch (const CLI::ArgumentMismatch& error) {
        problem = MismatchLine(error);
    } catch (const CLI::ParseError& error) {
        problem = error.what();
    }
    if (problem.empty()) {
        try {
            CompleteOptions(options, app, outDir, sweepTexts, shardText);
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
    return {options, 0};
}

}  // namespace kelvane
