#pragma once
// An experiment: a name and every parameter of a run. Read from and written to
// TOML files (experiment_file.h); what can be set, with its type, default, range
// and help, is listed in one table (parameter_table.h).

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

    friend bool operator==(const Experiment&, const Experiment&) = default;
};

}  // namespace kelvane
