/*
 * Reads and writes single values inside the phase, pattern and segment tables through keys such as
 * "phase.3.blocks". Split is the shared gate: it takes a key apart, and the setter and the text
 * getter both dereference its result unchecked, so a caller must first have had true from
 * IsPositionalKey. At then turns the 1-based position into an element, and Unknown refuses a name
 * the table lacks. PositionProblem covers the keys Split turns down although they begin with a
 * table's name.
 */
#include "experiment/positional_keys.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "experiment/experiment_error.h"
#include "experiment/number_reading.h"
#include "experiment/parameter_table.h"
#include "experiment/parameter_values.h"
#include "experiment/value_text.h"

namespace kelvane {

namespace {

// The views point into the key text given to Split, so a PositionalKey must not outlive that text.
struct PositionalKey {
    std::string_view table;
    std::size_t position = 0;  // 1-based
    std::string_view name;
};

// The tables whose keys are addressed by position, with their keys' names.
constexpr std::string_view kPhaseKeys[] = {"blocks", "presentations", "times", "name"};
constexpr std::string_view kPatternKeys[] = {"blanked"};
constexpr std::string_view kSegmentKeys[] = {"units"};
constexpr PositionalTable kTables[] = {
    {"phase", kPhaseKeys},
    {"pattern", kPatternKeys},
    {"segment", kSegmentKeys},
};

const PositionalTable* FindTable(std::string_view name) {
    for (const PositionalTable& table : kTables)
        if (table.name == name)
            return &table;
    return nullptr;
}

// "blocks, presentations, times and name"
std::string NamesText(const PositionalTable& table) {
    std::string text;
    for (std::size_t i = 0; i < table.keys.size(); ++i) {
        // The last name is joined by " and ", earlier ones by a comma; a table with one key gives
        // just that name.
        text += i == 0 ? "" : i + 1 == table.keys.size() ? " and " : ", ";
        text += table.keys[i];
    }
    return text;
}

// Gives nullopt unless the key has two dots, a known table and a position of at least 1. The name
// is all that follows the second dot and is not checked here: "phase.3.blocks.x" splits with the
// name "blocks.x", which Unknown refuses later.
std::optional<PositionalKey> Split(std::string_view key) {
    const std::size_t first = key.find('.');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t second = key.find('.', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    PositionalKey parts{key.substr(0, first), 0, key.substr(second + 1)};
    if (FindTable(parts.table) == nullptr)
        return std::nullopt;
    const auto position = ReadNumber<std::int64_t>(key.substr(first + 1, second - first - 1));
    if (!position || *position < 1)
        return std::nullopt;
    parts.position = static_cast<std::size_t>(*position);
    return parts;
}

// Reads a whole number within least..most, both ends included. The range is tested on 64 bits
// before narrowing, so the cast cannot lose anything as long as the caller's bounds fit an int.
int Integer(std::string_view key, std::string_view text, std::int64_t least, std::int64_t most) {
    const auto value = ReadNumber<std::int64_t>(text);
    if (!value || *value < least || *value > most)
        throw ExperimentError(std::string(key) + " must be an integer from " +
                              std::to_string(least) + " to " + std::to_string(most) + "; found " +
                              TomlQuoted(std::string(text)));
    return static_cast<int>(*value);
}

// Checks only the upper bound, since Split has already refused positions below 1; without that,
// position - 1 would wrap around. The return type follows the constness of the table, so the
// getter and the setter share this one function.
template <typename Table>
auto& At(Table& table, const PositionalKey& key, std::string_view whole) {
    if (key.position > table.size())
        throw ExperimentError(std::string(whole) + ": the experiment has " +
                              std::to_string(table.size()) + " " + std::string(key.table) +
                              (table.size() == 1 ? "" : "s") + "; positions count from 1");
    return table[key.position - 1];
}

// FindTable can be dereferenced here because Split accepts a key only when its table exists.
[[noreturn]] void Unknown(std::string_view whole, const PositionalKey& key) {
    throw ExperimentError("unknown key " + std::string(whole) + "; a " + std::string(key.table) +
                          " takes " + NamesText(*FindTable(key.table)));
}

}  // namespace

// Collects into a std::set, which both drops repeats and sorts, so overlapping items such as "1-5,
// 3" are accepted. For "1-3, 20" the result is 0, 1, 2, 19. An empty text skips the loop and is
// refused by the size check.
std::vector<int> ParseUnitSet(std::string_view key, std::string_view text, int units) {
    std::set<int> set;
    std::string_view rest = text;
    const auto fail = [&] {
        throw ExperimentError(std::string(key) + " must be unit numbers and ranges within 1.." +
                              std::to_string(units) + ", like \"21-40\"; found " +
                              TomlQuoted(std::string(text)));
    };
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        const std::size_t dash = item.find('-');
        // Without a dash, substr(0, npos) takes the whole item, and last then copies first, so
        // "20" is handled as the range 20-20.
        const auto first = ReadNumber<std::int64_t>(WithoutBlanks(item.substr(0, dash)));
        const auto last = dash == std::string_view::npos
                              ? first
                              : ReadNumber<std::int64_t>(WithoutBlanks(item.substr(dash + 1)));
        // This must come before the loop below: it keeps the range within 1..units, which bounds
        // the number of insertions and makes the cast to int lossless. A reversed range such as
        // "5-2" is refused too.
        if (!first || !last || *first < 1 || *last > units || *first > *last)
            fail();
        for (std::int64_t u = *first; u <= *last; ++u)
            set.insert(static_cast<int>(u - 1));
    }
    // Counts distinct units after merging, so "1, 1, 2" counts as 2 and is refused. The upper
    // limit means at least one unit always stays outside the set.
    if (set.size() < 3 || static_cast<int>(set.size()) > units - 1)
        throw ExperimentError(std::string(key) + " must hold from 3 to " +
                              std::to_string(units - 1) + " units (network.units - 1); found " +
                              std::to_string(set.size()));
    return {set.begin(), set.end()};
}

// Joins runs of consecutive units: 0, 1, 2, 19 becomes "1-3, 20". It relies on ascending input
// without repeats, as ParseUnitSet returns; a run of two is written as a range as well, "1-2".
std::string FormatUnitSet(const std::vector<int>& units) {
    std::string text;
    for (std::size_t i = 0; i < units.size();) {
        std::size_t j = i;
        // Moves j to the last unit of the run that starts at i; the outer loop resumes just after
        // it.
        while (j + 1 < units.size() && units[j + 1] == units[j] + 1)
            ++j;
        text += (text.empty() ? "" : ", ") + std::to_string(units[i] + 1);
        if (j > i)
            text += "-" + std::to_string(units[j] + 1);
        i = j + 1;
    }
    return text;
}

// The key must satisfy IsPositionalKey, because the result of Split is dereferenced without a
// test.
std::string PositionalKeyText(const Experiment& experiment, std::string_view key) {
    const PositionalKey parts = *Split(key);
    const ModelParameters& model = experiment.parameters.model;
    const ScheduleParameters& schedule = experiment.parameters.schedule;
    if (parts.table == "phase") {
        const SchedulePhase& phase = At(schedule.phases, parts, key);
        if (parts.name == "blocks")
            return std::to_string(phase.blocks);
        if (parts.name == "presentations")
            return std::to_string(schedule.presentationsOf(phase));
        if (parts.name == "times")
            return std::to_string(phase.times);
        if (parts.name == "name")
            return phase.name;
        Unknown(key, parts);
    }
    if (parts.table == "pattern") {
        const PatternDefinition& pattern = At(model.patterns, parts, key);
        if (parts.name != "blanked")
            Unknown(key, parts);
        // A pattern without a set of its own is shown with the model's blankedUnits, as the range
        // from unit 1.
        if (pattern.blanked.empty())
            return "1-" + std::to_string(model.blankedUnits);
        return FormatUnitSet(pattern.blanked);
    }
    const SegmentDefinition& segment = At(model.segments, parts, key);
    if (parts.name != "units")
        Unknown(key, parts);
    return std::to_string(segment.units);
}

bool IsPositionalKey(std::string_view key) { return Split(key).has_value(); }

std::span<const PositionalTable> PositionalTables() { return kTables; }

// Returns "" both for keys that are none of its concern and for well-formed ones, so a non-empty
// result is always a message to show. The remaining keys fall into three cases by what stands
// after the first dot: a usable position with no key, zero, or something that is no position.
std::string PositionProblem(std::string_view key) {
    const std::size_t first = key.find('.');
    const PositionalTable* table =
        first == std::string_view::npos ? nullptr : FindTable(key.substr(0, first));
    if (table == nullptr || IsPositionalKey(key))
        return {};
    const std::string tableName(table->name);
    const std::size_t second = key.find('.', first + 1);
    const std::string_view position = key.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    // The key's own name where it gave one the table has, for the example.
    std::string_view name = table->keys.front();
    // With a single dot the part after it may be a key name rather than a position: "phase.times"
    // has the given name "times", so the example in the message becomes phase.1.times.
    const std::string_view given =
        second == std::string_view::npos ? position : key.substr(second + 1);
    if (std::find(table->keys.begin(), table->keys.end(), given) != table->keys.end())
        name = given;
    const std::optional<std::int64_t> number = ReadNumber<std::int64_t>(position);
    // Only a key with a single dot gets here, since a second dot after a valid position would have
    // made it positional.
    if (number && *number >= 1)
        // "phase.2": a position without a key.
        return OneLineText(key) + " names no key; a " + tableName + " takes " + NamesText(*table) +
               ", as in " + tableName + "." + std::string(position) + "." + std::string(name);
    if (number && *number == 0)
        return OneLineText(key) + ": positions count from 1; the first " + tableName + " is " +
               tableName + ".1";
    return OneLineText(key) + ": a " + tableName +
           "'s key names its position, counting from 1, as in " + tableName + ".1." +
           std::string(name);
}

// The key must satisfy IsPositionalKey. Integer and ParseUnitSet throw before their result is
// assigned, so a refused value leaves the field as it was.
void SetPositionalKey(Experiment& experiment, std::string_view key, std::string_view text) {
    const PositionalKey parts = *Split(key);
    ModelParameters& model = experiment.parameters.model;
    if (parts.table == "phase") {
        ScheduleParameters& schedule = experiment.parameters.schedule;
        SchedulePhase& phase = At(schedule.phases, parts, key);
        if (parts.name == "blocks") {
            phase.blocks = Integer(key, text, 1, 100000);
            // The total is taken after the new count is stored, so it includes it. Going the other
            // way round would leave schedule.blocks one change behind the phases.
            ApplyParameter(experiment, *FindParameter("schedule.blocks"),
                           std::int64_t{schedule.totalBlocks()}, {});
        } else if (parts.name == "presentations") {
            phase.presentations = Integer(key, text, 1, 10000);
        } else if (parts.name == "times") {
            phase.times = Integer(key, text, 1, 10000);
        } else if (parts.name == "name") {
            phase.name = std::string(text);
        } else {
            Unknown(key, parts);
        }
    } else if (parts.table == "pattern") {
        PatternDefinition& pattern = At(model.patterns, parts, key);
        if (parts.name != "blanked")
            Unknown(key, parts);
        // The set is checked against the units as they stand now, so a later change of the unit
        // count is not seen here.
        pattern.blanked = ParseUnitSet(key, text, model.units);
    } else {
        SegmentDefinition& segment = At(model.segments, parts, key);
        if (parts.name != "units")
            Unknown(key, parts);
        segment.units = Integer(key, text, 1, model.units);
    }
}

}  // namespace kelvane
