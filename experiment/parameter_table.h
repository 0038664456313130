#pragma once
// Everything an experiment can set, in one table: each key with its type, its
// default, what is allowed, one line of help and how it is read from and written
// to an Experiment. The table drives the experiment file, --set, --help and the
// checks; a key added here is known to all of them.

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "experiment/experiment.h"

namespace kelvane {

// A parameter's value as callers hand it over: integers, reals, text (names, the
// target blocks as "26-30, 56-57", a pattern file's path) or a list of reals (a
// target pattern's numbers).
using ParameterValue = std::variant<std::int64_t, double, std::string, std::vector<double>>;

enum class ParameterType {
    Integer,    // std::int64_t
    Real,       // double (an integer is accepted and converted)
    Text,       // std::string
    BlockList,  // std::string in the form of FormatBlockRanges
    Pattern,    // std::vector<double>, or std::string naming a pattern file
};

// What one value may be on its own. Bounds that depend on another key (the
// blanked units below the units, ...) are checked once all keys are set
// (ValidateExperiment); the single-value bounds here are their widest form.
struct ValueLimits {
    std::int64_t minInteger = 0;
    std::int64_t maxInteger = 0;
    double minReal = -std::numeric_limits<double>::infinity();
    bool minRealIncluded = true;
};

struct ParameterInfo {
    std::string_view key;  // dotted, "settling.cycles"; a top-level key has no dot
    ParameterType type;
    std::string_view defaultText;  // as ParameterText shows the default
    // What is allowed, completing "KEY must be ...": "an integer from 1 to 100000".
    std::string_view allowed;
    std::string_view help;
    ValueLimits limits;
    // The value in the type's own alternative (Pattern: the numbers).
    ParameterValue (*get)(const Experiment&);
    // Stores a value already checked and in the type's own alternative
    // (BlockList: well-formed text; Pattern: checked numbers, clearing the source).
    void (*set)(Experiment&, const ParameterValue&);
    // Written by ExperimentToToml only when its value differs from the default's: a
    // key added after experiment files were first written, which every experiment
    // that leaves it alone is written without, as it was before the key existed.
    bool omittedAtDefault = false;

    // "settling" for "settling.cycles", "" for a top-level key.
    std::string_view section() const;
    // "cycles" for "settling.cycles".
    std::string_view name() const;
    // Whether `experiment` holds the value an experiment that never set the key holds.
    bool atDefault(const Experiment& experiment) const;
};

// Every parameter, in the order of the experiment file.
std::span<const ParameterInfo> ExperimentParameters();

// The parameter with this dotted key, or nullptr.
const ParameterInfo* FindParameter(std::string_view dottedKey);

// The known dotted key nearest to `unknown` by edit distance (the first in table
// order on a tie), for "did you mean ...?".
std::string NearestParameterKey(std::string_view unknown);

// "unknown key KEY; did you mean NEAREST?", or for a key of a [[phase]],
// [[pattern]] or [[segment]] table without a position of it, how positions are
// written (PositionProblem).
std::string UnknownKeyMessage(std::string_view key);

// The sections of the file ("network", "settling", ...), in table order.
std::vector<std::string_view> ParameterSections();

// The known section nearest to `unknown` by edit distance.
std::string NearestSection(std::string_view unknown);

// Whether `name` is a section of the file ("settling", ...).
bool IsParameterSection(std::string_view name);

// Every key with its default, what is allowed and its help, for a --help text.
std::string ParameterHelp();

// The [[segment]], [[pattern]] and [[phase]] tables with their keys,
// preparation.patterns, and the positional keys that reach into the tables
// ("phase.N.blocks"), in the layout of ParameterHelp.
std::string TableHelp();

}  // namespace kelvane
