#pragma once
// The options of kelvane-batch, listed once: each with its name, what it takes,
// its line of help, its check and whether it may go with --repeat. The command
// line, the help, the messages about a missing or repeated value, the list of
// options in the message about an unknown one and the options that --repeat
// refuses all come from this list.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "batch/batch_options.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace kelvane {

// What the command line fills in: the options, and the texts that are read
// only once every option is known (a sweep's keys need the experiment).
struct CommandLine {
    BatchOptions options;
    std::vector<std::string> sweepTexts;
    std::string shardText;
    std::string outDir;
    // One entry per --quiet: "true", or the value given to it (--quiet=yes),
    // which it does not take.
    std::vector<std::string> quietFlags;
};

struct OptionRow {
    std::string name;
    // What the help shows after the name ("" for a flag).
    std::string typeName;
    std::string help;
    // What the option takes, completing "needs a value, ..." ("" for a flag).
    std::string takes;
    // Whether --repeat, which takes the batch from its manifest, allows it.
    bool goesWithRepeat = false;
    // Whether it may be given more than once (each adds a value).
    bool repeatable = false;
    // Why a value is refused, "" when it is allowed; empty: any value.
    std::function<std::string(const std::string&)> problem;
    // Adds the option to `app`, bound to where `line` keeps its value.
    CLI::Option* (*add)(CLI::App& app, const std::string& name, CommandLine& line) = nullptr;
};

// Every option of a batch, in the order of the help.
std::span<const OptionRow> BatchOptionList();

// Adds every option of the list to `app`. A value refused by an option's check
// leaves the whole line of refusal ("--runs: '0' is not allowed; ...") in
// `refusal`, for the error that CLI11 then throws.
void AddBatchOptions(CLI::App& app, CommandLine& line, std::string& refusal);

// The line for a command line that ended before the value of its last
// option `lastArgument` ("--runs: needs a value, a whole number from 1 to
// 1000000"); "" when it is no option that takes a value.
std::string MissingValueLine(const std::string& lastArgument);

// The line for an argument that is no option of the list, nor the value of one.
std::string ExtraArgumentLine(const std::string& argument);

// After parsing: the line for an option given more than once that takes one
// value, or for a flag given a value; "" when there is none.
std::string RepeatedOrFlagValueLine(const CLI::App& app, const CommandLine& line);

// The line for the first option given beside --repeat that it does not allow;
// "" when there is none.
std::string BesideRepeatLine(const CLI::App& app);

}  // namespace kelvane
