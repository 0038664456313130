#pragma once
// The observed values a fit is scored against, read from a tidy CSV file: a
// `block` column and a `mean` column, optionally `sem` (each squared residual
// is then divided by sem²) and `pattern` (the pattern whose score the row
// observes), and further columns named by experiment keys, as a sweep writes
// them ("schedule.target_blocks"). Each distinct combination of those columns'
// values is one condition, run with those keys set.
//
// A summary written by kelvane-batch --summary (of a sweep too) is data as it
// stands: its mean and sem are the observed values, its other columns (target
// or shown, n, sd, the interval) are passed over, and so are the rows of
// blocks that left it without a mean or a sem (fewer than two runs).
//
// An experiment of several patterns needs the pattern column: a mean score
// without its pattern could belong to any of them, and guessing the first
// would fit the wrong curve without a word.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "fit/free_parameter.h"

namespace kelvane {

struct ObservedPoint {
    int block = 0;
    double mean = 0.0;
    // 0 when the file has no sem column: the residual is not weighted.
    double sem = 0.0;
    // The observed pattern, 0-based in the experiment's declaration order.
    std::size_t pattern = 0;
};

struct FitCondition {
    // The condition columns' values, as the file gives them, in column order.
    std::vector<std::string> values;
    // The experiment with those keys set.
    Experiment experiment;
    // Its patterns' names in declaration order ("target" for the classic one).
    std::vector<std::string> patternNames;
    // In the file's order.
    std::vector<ObservedPoint> points;
};

struct ObservedData {
    // The condition columns, in the file's order (none: one condition).
    std::vector<std::string> conditionKeys;
    // In the order of their first row.
    std::vector<FitCondition> conditions;
    bool hasSem = false;
    // Whether the file has a pattern column.
    bool hasPattern = false;
    // The SHA-256 of the file's bytes.
    std::string sha256;
};

// Reads the data of a fit of `experiment`, whose free keys no condition column
// may set. Every problem (a missing column, a block outside the experiment, a
// value that is not a number, a sem that is not above 0, a column that is not
// a key, a pattern the experiment does not have, no pattern column with
// several patterns) is one line naming the file and line. Throws FitInputError.
ObservedData ReadObservedData(const std::filesystem::path& file, const Experiment& experiment,
                              const std::vector<FreeParameter>& free);

// The same from the file's text; `name` places the messages.
ObservedData ParseObservedData(const std::string& text, const std::string& name,
                               const Experiment& experiment,
                               const std::vector<FreeParameter>& free);

}  // namespace kelvane
