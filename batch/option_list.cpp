/*
 * The options of a batch are kept as a table of rows, and both the parser and the tool's own
 * messages are made from it. AddBatchOptions registers each row with CLI11, binding the option to
 * a field of CommandLine and attaching the row's check, which runs during parsing and leaves its
 * complaint in the caller's `refusal`. After parsing, the functions further down look at how often
 * each option was given, or at a single argument, and return one line of complaint, or in most
 * cases "" when there is nothing to say. They find options by the names in the rows, so
 * AddBatchOptions must have run on the same app before anything counts them.
 */
#include "batch/option_list.h"

#include <optional>

#include <CLI/CLI.hpp>

#include "experiment/number_reading.h"
#include "results/batch_limits.h"
#include "results/chart_format.h"
#include "results/shard.h"

namespace kelvane {

namespace {

// The help, the "needs a value" line and the refusal of a number all take their bounds from here,
// so the three agree.
std::string Range(std::uint64_t low, std::uint64_t high) {
    return std::to_string(low) + " to " + std::to_string(high);
}

// Accepts only plain decimal digits within [low, high]: no sign, no blanks, no
// hexadecimal, no fraction, so that a typing slip is never read as some other
// number.
std::function<std::string(const std::string&)> WholeNumber(std::uint64_t low, std::uint64_t high) {
    // The bounds are captured by value because the check is stored in the option list and runs
    // long after this call has returned.
    return [low, high](const std::string& text) -> std::string {
        // Digits only: no sign, blank or prefix gets through (number_reading.h).
        const std::optional<std::uint64_t> value = ReadNumber<std::uint64_t>(text);
        // Text that is no number gives an empty optional, which must be tested before it is
        // dereferenced. Both bounds are allowed values: with 1 as `low`, "0" reads as a number and
        // is still refused.
        if (value && *value >= low && *value <= high)
            return {};
        return "'" + text + "' is not allowed; give a whole number from " + Range(low, high);
    };
}

// Looks at the text alone; whether the file exists or can be opened is not asked while the command
// line is parsed.
std::string FileNameProblem(const std::string& text) {
    return text.empty() ? "the file name is empty" : std::string();
}

// The empty name is handled first, so that it is reported as empty and not as having a wrong
// ending.
std::string ChartNameProblem(const std::string& text) {
    if (text.empty())
        return FileNameProblem(text);
    if (ChartFormatOf(text))
        return {};
    return "'" + text + "' is not allowed; the name must end in .png or .svg";
}

// Only whether the text parses matters here. The parsed shard is dropped, and the option keeps the
// text in `shardText`.
std::string ShardProblem(const std::string& text) {
    if (ParseShard(text))
        return {};
    return "'" + text +
           "' is not allowed; give K/N, the K-th of N shards with 1 <= K <= N, as in --shard 2/3";
}

// The values of a row follow the order of OptionRow's fields. The two booleans are
// `goesWithRepeat` and then `repeatable`, which the compiler cannot tell apart if they are
// swapped. The `add` lambdas capture nothing, since the field is a plain function pointer; what
// they need comes in as arguments.
std::vector<OptionRow> MakeOptionList() {
    // The largest 32-bit value, as seeds are 32 bits wide in ordered_runs.h. Seeds wrap there:
    // RunSeed(4294967295, 2) is 0.
    constexpr std::uint64_t kMaxSeed = 4294967295u;
    return {
        {"--experiment", "FILE.toml",
         "Experiment file (TOML), or a manifest (its experiment); without it the default "
         "experiment",
         "an experiment file (TOML)", false, false, FileNameProblem,
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             return app.add_option(name, line.options.experimentFile);
         }},
        {"--set", "KEY=VALUE",
         "Set one experiment key, after the file; repeatable (e.g. --set learning.rate=0.03)",
         "KEY=VALUE, a key of the experiment (see --help)", false, true, {},
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             // take_all keeps the values of every --set, and allow_extra_args(false) lets each
             // --set take just one. Without the latter a vector option would also swallow the
             // arguments after it, so in `--set a=1 b=2` the stray `b=2` would pass as a setting.
             return app.add_option(name, line.options.settings)->take_all()->allow_extra_args(false);
         }},
        {"--sweep", "KEY=V1,V2,...",
         "Run every combination of the values of the swept keys, the first --sweep varying "
         "slowest; repeatable (e.g. --sweep learning.rate=0.03,0.045; values holding commas are "
         "separated by ';'). Keys swept together take a value each per condition: "
         "--sweep KEY1,KEY2=A1,A2;B1,B2 (a condition's values holding commas are separated by "
         "'|')",
         "KEY=V1,V2,..., a key of the experiment and its values", false, true, {},
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             // The values stay in the order given, which matters because the first --sweep varies
             // slowest.
             return app.add_option(name, line.sweepTexts)->take_all()->allow_extra_args(false);
         }},
        {"--runs", "N", "Number of runs, " + Range(1, kMaxRuns) + " (default 100)",
         "a whole number from " + Range(1, kMaxRuns), false, false, WholeNumber(1, kMaxRuns),
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             // CLI11 runs the check on the text before converting it, so a value such as "-1" is
             // refused in the words of WholeNumber and not by a conversion error.
             return app.add_option(name, line.options.runs);
         }},
        {"--seed", "S", "Seed of run 1, " + Range(0, kMaxSeed) + " (default: from the clock)",
         "a whole number from " + Range(0, kMaxSeed), false, false, WholeNumber(0, kMaxSeed),
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             return app.add_option(name, line.options.seed);
         }},
        {"--threads", "T", "Worker threads, " + Range(1, kMaxThreads) + " (default: one per core)",
         "a whole number from " + Range(1, kMaxThreads), true, false, WholeNumber(1, kMaxThreads),
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             // May go with --repeat, because results are handed over in run order and do not
             // depend on the number of threads.
             return app.add_option(name, line.options.threads);
         }},
        {"--shard", "K/N",
         "Perform only the K-th of N equal slices of the runs of every condition, for "
         "`kelvane-batch merge` to join (needs --seed and --out)",
         "K/N, the K-th of N slices of the runs", false, false, ShardProblem,
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             return app.add_option(name, line.shardText);
         }},
        {"--out", "FILE.csv", "Scores of every run and block (CSV)", "a file name", false, false,
         FileNameProblem,
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             return app.add_option(name, line.options.out);
         }},
        {"--summary", "FILE.csv", "Statistics per block (CSV)", "a file name", false, false,
         FileNameProblem,
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             return app.add_option(name, line.options.summary);
         }},
        {"--chart", "FILE", "Chart of the mean per block (.png or .svg)",
         "a file name ending in .png or .svg", false, false, ChartNameProblem,
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             return app.add_option(name, line.options.chart);
         }},
        {"--manifest", "FILE.toml",
         "How the files were made and their SHA-256 (TOML); default: beside the first output, as "
         "RUNS.manifest.toml",
         "a file name", false, false, FileNameProblem,
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             return app.add_option(name, line.options.manifest);
         }},
        {"--repeat", "MANIFEST",
         "Perform the batch of a manifest again and say whether every byte is the same",
         "a manifest file", true, false, FileNameProblem,
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             // Marked as going with --repeat although it is that option; otherwise
             // BesideRepeatLine would find it on the command line and refuse it beside itself.
             return app.add_option(name, line.options.repeatFile);
         }},
        {"--out-dir", "DIR",
         "With --repeat: the folder for the new files (default: the current folder)", "a folder",
         true, false, FileNameProblem,
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             return app.add_option(name, line.outDir);
         }},
        {"--save-networks", "DIR",
         "Save each run's network after the blocks of --save-blocks, as DIR/run-K-block-B.h5 "
         "(HDF5)",
         "a folder", false, false, FileNameProblem,
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             return app.add_option(name, line.options.saveNetworks);
         }},
        {"--save-blocks", "B1,B2,...",
         "With --save-networks: the blocks after which to save, 0 for the accepted network "
         "(default: the last block)",
         "block numbers separated by commas", false, false, {},
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             return app.add_option(name, line.options.saveBlocks);
         }},
        {"--start-from", "FILE.h5",
         "Start every run from this saved network instead of preparing one, under the "
         "experiment it was run under unless --experiment gives one (the manifest records its "
         "SHA-256)",
         "a network file", false, false, FileNameProblem,
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             return app.add_option(name, line.options.startFrom);
         }},
        {"--resume", "FILE.h5",
         "Continue the run saved in this network file to the end of its experiment (or the "
         "experiment given; the manifest records its SHA-256)",
         "a network file", false, false, FileNameProblem,
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             return app.add_option(name, line.options.resume);
         }},
        {"--quiet", "", "No progress bar", "", true, true, {},
         [](CLI::App& app, const std::string& name, CommandLine& line) {
             // Being repeatable keeps the TakeLast policy off this flag. With it, `--quiet=yes
             // --quiet` would leave only "true" in `quietFlags`, and the value "yes" would go
             // unnoticed.
             return app.add_flag(name, line.quietFlags);
         }},
    };
}

// Matches the whole name exactly, so a value joined by '=' must be cut off first. The pointer
// stays valid, as the list is never rebuilt.
const OptionRow* FindOption(const std::string& name) {
    for (const OptionRow& row : BatchOptionList())
        if (row.name == name)
            return &row;
    return nullptr;
}

// An empty `typeName` is the only mark of a flag, so an option that takes a value must have one.
bool IsFlag(const OptionRow& row) { return row.typeName.empty(); }

}  // namespace

// Built on first use and unchanged until the program ends. Pointers and references to its rows can
// therefore be kept, as the checks made in AddBatchOptions do.
std::span<const OptionRow> BatchOptionList() {
    static const std::vector<OptionRow> list = MakeOptionList();
    return list;
}

// `line` and `refusal` are held by reference in the options and their checks, so both must outlive
// the parsing done with `app`.
void AddBatchOptions(CLI::App& app, CommandLine& line, std::string& refusal) {
    for (const OptionRow& row : BatchOptionList()) {
        CLI::Option* option = row.add(app, row.name, line);
        option->description(row.help);
        if (!IsFlag(row))
            option->type_name(row.typeName);
        // An option given twice is refused in the tool's own words
        // (RepeatedOrFlagValueLine), not by CLI11.
        if (!row.repeatable)
            option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        // A row without a check holds an empty function, and calling that would throw.
        if (row.problem) {
            // The empty description given to the validator keeps the check from adding text of its
            // own to the help.
            option->check(CLI::Validator(
                [&row, &refusal](const std::string& text) {
                    // `refusal` is written only when a value is refused, so an accepted value
                    // never clears an earlier line.
                    std::string problem = row.problem(text);
                    if (!problem.empty())
                        refusal = row.name + ": " + problem;
                    // To CLI11 an empty string means the value is accepted; any other makes it
                    // throw a validation error.
                    return problem;
                },
                ""));
        }
    }
}

std::string MissingValueLine(const std::string& lastArgument) {
    // Cuts at the first '=', so "--runs=" is looked up as "--runs"; without one, find gives npos
    // and substr keeps the whole argument.
    const OptionRow* row = FindOption(lastArgument.substr(0, lastArgument.find('=')));
    if (row == nullptr || IsFlag(*row))
        return {};
    return row->name + ": needs a value, " + row->takes;
}

std::string ExtraArgumentLine(const std::string& argument) {
    // A lone "-" is no option and falls through to the message about an unexpected argument.
    if (argument.size() > 1 && argument.front() == '-') {
        std::string line = argument.substr(0, argument.find('=')) + ": unknown option; the options are ";
        for (const OptionRow& row : BatchOptionList())
            line += row.name + ", ";
        // These names are not rows of the list and are written out by hand, so a new command has
        // to be added here too.
        return line + "--help and --version, and the commands fit and merge";
    }
    return "'" + argument + "': unexpected argument; each value follows its option, as in --runs 100";
}

// The TakeLast policy lets a repeated option through the parser, but the count still covers every
// time it was given: `--runs 5 --runs 6` counts 2 and is refused here.
std::string RepeatedOrFlagValueLine(const CLI::App& app, const CommandLine& line) {
    for (const OptionRow& row : BatchOptionList()) {
        if (!row.repeatable && app.count(row.name) > 1)
            return row.name + ": given more than once; give it once";
    }
    for (const std::string& value : line.quietFlags)
        if (value != "true")
            return "--quiet: takes no value";
    return {};
}

// Does not test whether --repeat was given, so it is to be asked only when it was; otherwise a
// plain --runs would be refused.
std::string BesideRepeatLine(const CLI::App& app) {
    std::string allowed;
    std::size_t allowedCount = 0;
    // Counted beforehand so that the next loop knows which name is the last and needs " and "
    // before it.
    for (const OptionRow& row : BatchOptionList())
        allowedCount += row.goesWithRepeat && row.name != "--repeat" ? 1 : 0;
    for (const OptionRow& row : BatchOptionList()) {
        if (!row.goesWithRepeat || row.name == "--repeat")
            continue;
        --allowedCount;
        // With three names the count left goes 2, 1, 0, which gives "--threads, --out-dir and
        // --quiet".
        allowed += (allowed.empty() ? "" : allowedCount == 0 ? " and " : ", ") + row.name;
    }
    // Goes by the order of the list, so of several options that cannot go with --repeat the one
    // named need not be the first typed.
    for (const OptionRow& row : BatchOptionList()) {
        if (!row.goesWithRepeat && app.count(row.name) > 0)
            return "--repeat: takes the batch from its manifest; " + row.name +
                   " cannot go with it (only " + allowed + " can)";
    }
    return {};
}

}  // namespace kelvane
