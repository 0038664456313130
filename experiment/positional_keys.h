#pragma once
// Keys inside the arrays of tables, addressed by 1-based position:
// "phase.3.blocks", "pattern.2.blanked", "segment.1.units". --set and --sweep
// take them as they take the keys of the parameter table.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/experiment.h"

namespace kelvane {

// A table whose keys are addressed by position, and the names of its keys.
struct PositionalTable {
    std::string_view name;  // "phase", as in phase.3.blocks
    std::span<const std::string_view> keys;
};

// phase, pattern and segment, in that order.
std::span<const PositionalTable> PositionalTables();

// Whether `key` has the form TABLE.N.NAME with TABLE one of phase, pattern and
// segment (N and NAME are checked when it is set).
bool IsPositionalKey(std::string_view key);

// For a key that names one of the tables but no position within it, the line
// that says how positions are written: "phase.0.blocks: positions count from 1;
// the first phase is phase.1". "" for any other key.
std::string PositionProblem(std::string_view key);

// Sets a positional key from text: phase.N.blocks, .presentations, .times and
// .name; pattern.N.blanked ("1-3, 20"); segment.N.units. A phase's blocks keep
// schedule.blocks the phases' sum. Throws ExperimentError without a place for a
// position beyond the tables, an unknown name or a value out of range; bounds
// across keys are left to ValidateExperiment.
void SetPositionalKey(Experiment& experiment, std::string_view key, std::string_view text);

// The value of a positional key as a person reads it ("45", "21-40").
// Throws ExperimentError as SetPositionalKey does.
std::string PositionalKeyText(const Experiment& experiment, std::string_view key);

// "1-3, 20" for 0-based ascending units.
std::string FormatUnitSet(const std::vector<int>& units);

// A set of units as a person writes it, "1-3, 20, 40" (order and repeats do not
// matter), as 0-based ascending units; from 3 to units - 1 of them, within
// 1..units. Throws ExperimentError naming `key`.
std::vector<int> ParseUnitSet(std::string_view key, std::string_view text, int units);

}  // namespace kelvane
