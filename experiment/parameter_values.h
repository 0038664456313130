#pragma once
// Setting and reading single parameters by key, as --set KEY=VALUE and a
// scripting module do, and the checks across keys.
//
// A value is checked on its own as soon as it is set (its type and the range in
// the parameter table). Bounds that involve another key (blanked units below the
// units, target presentations up to the presentations, target blocks and
// chart_from within the blocks, a target pattern of one number per unit) are
// checked by ValidateExperiment once every value is in place, so that
// `--set schedule.blocks=80 --set display.chart_from=70` works in either order:
// a caller applies all of its --set values, then calls ValidateExperiment once.
//
// Those bounds refuse only values that were written. A key whose default depends
// on another key follows that key until it is written itself: with
// schedule.blocks = 12 alone, display.chart_from becomes 1 and
// schedule.target_blocks "" (the rules are in each key's help). The experiment
// then holds the values that run, and writing it out (ExperimentToToml) writes them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/parameter_table.h"

namespace kelvane {

// Sets `key` from command-line text: integers ("50"), reals ("0.03", "1e-3"),
// text, the target blocks ("26-30, 56-57"), or for target.pattern the path of a
// pattern file relative to the current folder ("" to draw the target). Throws
// ExperimentError: "--set: settling.cycles must be an integer from 1 to 100000; found 0".
void SetParameter(Experiment& experiment, std::string_view key, std::string_view valueText);

// Sets every "KEY=VALUE" text in order, as the batch tool's --set options; one
// without '=' or without a key is refused by name. Throws ExperimentError.
void ApplySettings(Experiment& experiment, const std::vector<std::string>& settings);

// Sets `key` from a typed value, with the same checks; messages carry no place
// ("learning.rate must be a finite number >= 0; found nan"). Integers are accepted
// for reals; target.pattern takes the numbers, or a string naming a pattern file
// relative to the current folder.
void SetParameterValue(Experiment& experiment, std::string_view key, const ParameterValue& value);

// The value of `key` (Pattern: the numbers, empty when the target is drawn).
// Throws ExperimentError for an unknown key.
ParameterValue GetParameter(const Experiment& experiment, std::string_view key);

// The value of `key` as a person reads it: "50", "0.045", "26-30, 56-57", the
// name; for target.pattern the file it came from, else its numbers separated by
// ", " ("" when drawn).
std::string ParameterText(const Experiment& experiment, std::string_view key);

// The first problem across keys, with the key it is about and the key that
// bounds it; empty when there is none.
struct CrossKeyProblem {
    std::string_view key;
    std::string_view boundKey;
    std::string message;
};
std::optional<CrossKeyProblem> FindCrossKeyProblem(const Experiment& experiment);

// Throws ExperimentError "WHERE: MESSAGE" for the first problem across keys.
void ValidateExperiment(const Experiment& experiment, std::string_view where);

// Checks `value` for `info` on its own and stores it, notes the key as written,
// and works out again the unwritten keys whose defaults follow it; a pattern file
// named by a string is read relative to `patternBase`. Throws ExperimentError
// without a place; the experiment file and --set place it.
void ApplyParameter(Experiment& experiment, const ParameterInfo& info, const ParameterValue& value,
                    const std::filesystem::path& patternBase);

// A value as a message shows what was found: 0, 1.5, nan, "text", an array of 3 numbers.
std::string FoundText(const ParameterValue& value);

}  // namespace kelvane
