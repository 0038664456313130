#pragma once
// The experiment file's arrays of tables: [[segment]] (named random pieces),
// [[pattern]] (what the network is shown and tested on) and [[phase]] (stretches
// of blocks showing some patterns), with preparation.patterns, which names the
// patterns the preparation tests. Their order in the file is their order in the
// run. Without [[pattern]] the one pattern is the target ([target]); without
// [[phase]] the schedule's target blocks make the phases.

#include <toml++/toml.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "experiment/experiment.h"

namespace kelvane {

// The most segments, and the most patterns, an experiment may declare.
inline constexpr std::size_t kMostPatterns = 4096;

// Where the reader of the other keys found them, for messages about the tables.
struct PatternTableContext {
    std::filesystem::path file;
    std::filesystem::path baseDir;
    // Whether [target], schedule.target_blocks or schedule.target_presentations,
    // and schedule.blocks were written, with where.
    std::map<std::string, toml::source_position, std::less<>> written;
};

// The names "segment", "pattern" and "phase" at the top of a file.
bool IsPatternTableName(std::string_view key);

// The message refusing `key` in an experiment with [[phase]] tables, whose phases
// stand in for it; "" for any other key. The file, --set, a sweep and a script
// all refuse it alike, rather than accept a value no run would use.
std::string_view KeyReplacedByPhases(std::string_view key);

// Reads the tables (and preparation.patterns, when `preparationPatterns` is not
// null) into `experiment`, whose other keys are already read. Throws
// ExperimentError "FILE:LINE:COLUMN: MESSAGE" for the first problem.
void ReadPatternTables(const toml::table& root, const toml::node* preparationPatterns,
                       const PatternTableContext& context, Experiment& experiment);

// "patterns = [...]" for the [preparation] section; "" when the preparation tests
// the first pattern only.
std::string PreparationPatternsToToml(const Experiment& experiment);

// Whether ExperimentToToml leaves this key out because the tables stand in for it:
// target.pattern beside [[pattern]], and the keys the phases replace
// (KeyReplacedByPhases) beside [[phase]].
bool LeftOutOfToml(const Experiment& experiment, std::string_view key);

// The tables as TOML, after the other keys; "" when the
// experiment has none.
std::string PatternTablesToToml(const Experiment& experiment);

}  // namespace kelvane
