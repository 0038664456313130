#pragma once
// An experiment: a name and every parameter of a run. Read from and written to
// TOML files (experiment_file.h); what can be set, with its type, default, range
// and help, is listed in one table (parameter_table.h).

#include <functional>
#include <set>
#include <string>

#include "run/run_parameters.h"

namespace kelvane {

inline constexpr const char* kDefaultExperimentName = "Repeated exposure";

struct Experiment {
    std::string name = kDefaultExperimentName;
    RunParameters parameters;
    // Where the target pattern was read from, as the file gave it (relative to
    // the experiment file); empty when the pattern is drawn or was given inline.
    std::string targetPatternSource;
    // The dotted keys given a value by whoever wrote the experiment (the file, --set, a
    // program through SetParameterValue), as against left at their defaults. A default
    // that depends on another key follows that key while it is not written, and only
    // written values are refused for bounds set by other keys (parameter_values.h).
    // Fields set directly, as code does, are plain values and follow nothing.
    std::set<std::string, std::less<>> writtenKeys;

    // Two experiments are the same when they run the same: which keys were written
    // does not take part.
    friend bool operator==(const Experiment& a, const Experiment& b) {
        return a.name == b.name && a.parameters == b.parameters &&
               a.targetPatternSource == b.targetPatternSource;
    }
};

}  // namespace kelvane
