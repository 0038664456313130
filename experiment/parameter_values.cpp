#include "experiment/parameter_values.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "experiment/block_ranges.h"
#include "experiment/experiment_error.h"
#include "experiment/number_reading.h"
#include "experiment/pattern_tables.h"
#include "experiment/positional_keys.h"
#include "experiment/target_pattern_file.h"
#include "experiment/text_encoding.h"
#include "experiment/value_text.h"

namespace kelvane {

namespace {

std::string RefusalText(const ParameterInfo& info, const ParameterValue& found) {
    return std::string(info.key) + " must be " + std::string(info.allowed) + "; found " +
           FoundText(found);
}

[[noreturn]] void Refuse(const ParameterInfo& info, const ParameterValue& found) {
    throw ExperimentError(RefusalText(info, found));
}

[[noreturn]] void RefuseType(const ParameterInfo& info, const ParameterValue& found) {
    throw ParameterTypeError(RefusalText(info, found));
}

const ParameterInfo& KnownParameter(std::string_view key) {
    const ParameterInfo* info = FindParameter(key);
    if (info == nullptr)
        throw ExperimentError(UnknownKeyMessage(key));
    return *info;
}

void CheckInteger(const ParameterInfo& info, std::int64_t value) {
    const ValueLimits& limits = info.limits;
    if (value < limits.minInteger || value > limits.maxInteger)
        Refuse(info, value);
}

// `given` is the value as it came (an integer stays one in the message).
void CheckReal(const ParameterInfo& info, double value, const ParameterValue& given) {
    const ValueLimits& limits = info.limits;
    const bool aboveMin = limits.minRealIncluded ? value >= limits.minReal : value > limits.minReal;
    if (!std::isfinite(value) || !aboveMin)
        Refuse(info, given);
}

// The command line's text as the value of the key's type; text that is no
// number stays text, so the message shows it as it was typed.
ParameterValue ValueFromText(const ParameterInfo& info, std::string_view text) {
    if (info.type == ParameterType::Integer)
        if (auto integer = ReadNumber<std::int64_t>(WithoutBlanks(text)))
            return *integer;
    if (info.type == ParameterType::Integer || info.type == ParameterType::Real)
        if (auto real = ReadNumber<double>(WithoutBlanks(text)))
            return *real;
    return std::string(text);
}

// Upper bounds given by another key: the value must be at most that key's value
// plus `offset`.
struct BoundByKey {
    std::string_view key;
    std::string_view boundKey;
    int offset;
};
constexpr BoundByKey kBoundsByKey[] = {
    {"test.blanked_units", "network.units", -1},
    {"schedule.target_presentations", "schedule.presentations", 0},
    {"display.chart_from", "schedule.blocks", 0},
};

// Keys whose default depends on another key. While such a key is not written, it
// is worked out again whenever the key it follows is set, so that a default never
// refuses a value the user wrote (schedule.blocks = 12 alone runs). Each rule gives
// the plain default whenever that fits, so an experiment that fits the defaults is
// unchanged, and always a value within the bounds above.
struct FollowingDefault {
    std::string_view key;
    std::string_view followedKey;
    void (*follow)(Experiment&);
};
constexpr FollowingDefault kFollowingDefaults[] = {
    // 5 blanked units, or every unit but one in a smaller network.
    {"test.blanked_units", "network.units",
     [](Experiment& e) {
         ModelParameters& model = e.parameters.model;
         model.blankedUnits = std::min(ModelParameters{}.blankedUnits, model.units - 1);
     }},
    // 10 target presentations, or every presentation of a shorter block.
    {"schedule.target_presentations", "schedule.presentations",
     [](Experiment& e) {
         ScheduleParameters& schedule = e.parameters.schedule;
         schedule.targetPresentations =
             std::min(ScheduleParameters{}.targetPresentations, schedule.presentations);
     }},
    // The blocks of "26-30, 56-57" that the run has: blocks numbered as in the
    // default run keep their meaning, and a run shorter than 26 blocks shows no target.
    {"schedule.target_blocks", "schedule.blocks",
     [](Experiment& e) {
         ScheduleParameters& schedule = e.parameters.schedule;
         schedule.targetBlocks.clear();
         for (const BlockRange& range : ScheduleParameters{}.targetBlocks)
             if (range.first <= schedule.blocks)
                 schedule.targetBlocks.push_back(
                     {range.first, std::min(range.last, schedule.blocks)});
     }},
    // Block 26 when the run has it; otherwise the chart shows the whole run.
    {"display.chart_from", "schedule.blocks",
     [](Experiment& e) {
         ScheduleParameters& schedule = e.parameters.schedule;
         const int chartFrom = ScheduleParameters{}.chartFrom;
         schedule.chartFrom = chartFrom <= schedule.blocks ? chartFrom : 1;
     }},
};

// Records `key` as written and lets the unwritten keys that follow it follow.
void NoteWritten(Experiment& experiment, std::string_view key) {
    experiment.writtenKeys.emplace(key);
    for (const FollowingDefault& rule : kFollowingDefaults)
        if (rule.followedKey == key && !experiment.writtenKeys.contains(rule.key))
            rule.follow(experiment);
}

std::int64_t IntegerParameter(const Experiment& experiment, std::string_view key) {
    return std::get<std::int64_t>(GetParameter(experiment, key));
}

std::string PatternOrigin(const Experiment& experiment) {
    return experiment.targetPatternSource.empty() ? std::string()
                                                  : " in " + experiment.targetPatternSource;
}

// A given target whose blanked units all hold one value gives the accessibility
// test no spread to correlate: every score would be 0, whatever the network
// learned. A drawn target is left to chance, which never makes five equal draws
// in practice.
std::optional<std::string> FlatBlankedProblem(const Experiment& experiment) {
    const ModelParameters& model = experiment.parameters.model;
    const std::vector<double>& pattern = model.targetPattern;
    if (pattern.size() != static_cast<std::size_t>(model.units) || model.blankedUnits < 1)
        return std::nullopt;
    const auto blanked = pattern.begin() + model.blankedUnits;
    if (std::adjacent_find(pattern.begin(), blanked, std::not_equal_to<>()) != blanked)
        return std::nullopt;
    return "target.pattern" + PatternOrigin(experiment) + ": the blanked units 1-" +
           IntegerText(model.blankedUnits) + " all hold " + ShortestText(pattern.front()) +
           "; the accessibility test correlates them with their completion and needs at least "
           "two different values";
}

}  // namespace

std::string FoundText(const ParameterValue& value) {
    struct Text {
        std::string operator()(std::int64_t v) const { return IntegerText(v); }
        std::string operator()(double v) const { return TomlRealText(v); }
        std::string operator()(const std::string& v) const { return TomlQuoted(v); }
        std::string operator()(const std::vector<double>& v) const {
            return "an array of " + IntegerText(static_cast<std::int64_t>(v.size())) + " numbers";
        }
    };
    return std::visit(Text{}, value);
}

namespace {

// ApplyParameter's check and store, for one key alone.
void StoreParameter(Experiment& experiment, const ParameterInfo& info, const ParameterValue& value,
                    const std::filesystem::path& patternBase) {
    const auto* integer = std::get_if<std::int64_t>(&value);
    const auto* real = std::get_if<double>(&value);
    const auto* text = std::get_if<std::string>(&value);
    const auto* numbers = std::get_if<std::vector<double>>(&value);
    switch (info.type) {
    case ParameterType::Integer:
        if (integer == nullptr)
            RefuseType(info, value);
        CheckInteger(info, *integer);
        info.set(experiment, value);
        return;
    case ParameterType::Real: {
        if (integer == nullptr && real == nullptr)
            RefuseType(info, value);
        const double asReal = real != nullptr ? *real : static_cast<double>(*integer);
        CheckReal(info, asReal, value);
        info.set(experiment, asReal);
        return;
    }
    case ParameterType::Text:
        if (text == nullptr)
            RefuseType(info, value);
        // A file reads only UTF-8; a --set value is whatever bytes the shell passed.
        if (!IsUtf8(*text))
            throw ExperimentError(std::string(info.key) +
                                  " must be UTF-8 text; found bytes that are not");
        info.set(experiment, value);
        return;
    case ParameterType::BlockList:
        if (text == nullptr)
            RefuseType(info, value);
        ParseBlockRangesUnbounded(*text);
        info.set(experiment, value);
        return;
    case ParameterType::Pattern:
        if (numbers != nullptr) {
            CheckTargetPattern(*numbers);
            info.set(experiment, value);
        } else if (text != nullptr && text->empty()) {
            info.set(experiment, std::vector<double>{});
        } else if (text != nullptr) {
            std::vector<double> read = ReadTargetPatternFile(patternBase / *text);
            // No numbers would mean "draw the target", surely not what a file meant.
            if (read.empty())
                throw ExperimentError("target.pattern file " + (patternBase / *text).string() +
                                      ": has no numbers");
            info.set(experiment, std::move(read));
            experiment.targetPatternSource = *text;
        } else {
            RefuseType(info, value);
        }
        return;
    }
}

}  // namespace

void ApplyParameter(Experiment& experiment, const ParameterInfo& info, const ParameterValue& value,
                    const std::filesystem::path& patternBase) {
    if (!experiment.parameters.schedule.phases.empty()) {
        const std::string_view replaced = KeyReplacedByPhases(info.key);
        if (!replaced.empty())
            throw ExperimentError(std::string(replaced));
    }
    StoreParameter(experiment, info, value, patternBase);
    NoteWritten(experiment, info.key);
}

void SetParameter(Experiment& experiment, std::string_view key, std::string_view valueText) {
    try {
        if (IsPositionalKey(key)) {
            SetPositionalKey(experiment, key, valueText);
            return;
        }
        const ParameterInfo& info = KnownParameter(key);
        ApplyParameter(experiment, info, ValueFromText(info, valueText), {});
    } catch (const ExperimentError& problem) {
        throw PlacedError("--set", problem);
    }
}

void SetParameterValue(Experiment& experiment, std::string_view key, const ParameterValue& value) {
    ApplyParameter(experiment, KnownParameter(key), value, {});
}

ParameterValue GetParameter(const Experiment& experiment, std::string_view key) {
    return KnownParameter(key).get(experiment);
}

std::string ParameterText(const Experiment& experiment, std::string_view key) {
    if (IsPositionalKey(key))
        return PositionalKeyText(experiment, key);
    const ParameterValue value = GetParameter(experiment, key);
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* numbers = std::get_if<std::vector<double>>(&value)) {
        if (!experiment.targetPatternSource.empty())
            return experiment.targetPatternSource;
        std::string joined;
        for (const double number : *numbers)
            joined += (joined.empty() ? "" : ", ") + ShortestText(number);
        return joined;
    }
    return FoundText(value);
}

namespace {

// The patterns and phases against the units and presentations, which may have
// been set after them.
std::optional<std::string> PatternTablesProblem(const Experiment& experiment) {
    const ModelParameters& model = experiment.parameters.model;
    const int units = model.units;
    for (const PatternDefinition& pattern : model.patterns) {
        int partUnits = 0;
        for (int s : pattern.parts)
            partUnits += model.segments[static_cast<std::size_t>(s)].units;
        const int given = pattern.parts.empty() ? static_cast<int>(pattern.values.size()) : partUnits;
        if (given != 0 && given != units)
            return "pattern \"" + pattern.name + "\" holds " + IntegerText(given) +
                   " units; network.units is " + IntegerText(units);
        if (!pattern.blanked.empty() &&
            (pattern.blanked.back() >= units || static_cast<int>(pattern.blanked.size()) > units - 1))
            return "pattern \"" + pattern.name + "\" blanks units beyond network.units - 1 (" +
                   IntegerText(units - 1) + ")";
    }
    const ScheduleParameters& schedule = experiment.parameters.schedule;
    for (const SchedulePhase& phase : schedule.phases)
        if (static_cast<std::int64_t>(phase.times) * static_cast<std::int64_t>(phase.show.size()) >
            schedule.presentationsOf(phase))
            return "a phase shows " + IntegerText(static_cast<std::int64_t>(phase.show.size())) +
                   " patterns " + IntegerText(phase.times) + " times each, more than its " +
                   IntegerText(schedule.presentationsOf(phase)) + " presentations";
    return std::nullopt;
}

}  // namespace

std::optional<CrossKeyProblem> FindCrossKeyProblem(const Experiment& experiment) {
    for (const BoundByKey& bound : kBoundsByKey) {
        const std::int64_t value = IntegerParameter(experiment, bound.key);
        const std::int64_t most = IntegerParameter(experiment, bound.boundKey) + bound.offset;
        if (value > most)
            return CrossKeyProblem{bound.key, bound.boundKey,
                                   std::string(bound.key) + " must be " +
                                       std::string(FindParameter(bound.key)->allowed) + " (" +
                                       IntegerText(most) + "); found " + IntegerText(value)};
    }
    const ScheduleParameters& schedule = experiment.parameters.schedule;
    if (auto problem = BlocksBeyondProblem(schedule.targetBlocks, schedule.blocks))
        return CrossKeyProblem{"schedule.target_blocks", "schedule.blocks", *problem};
    const ModelParameters& model = experiment.parameters.model;
    const auto patternSize = static_cast<std::int64_t>(model.targetPattern.size());
    if (patternSize != 0 && patternSize != model.units)
        return CrossKeyProblem{"target.pattern", "network.units",
                               "target.pattern must have network.units (" +
                                   IntegerText(model.units) + ") numbers; found " +
                                   IntegerText(patternSize) + PatternOrigin(experiment)};
    if (auto problem = FlatBlankedProblem(experiment))
        return CrossKeyProblem{"target.pattern", "test.blanked_units", *problem};
    if (auto problem = PatternTablesProblem(experiment))
        return CrossKeyProblem{"network.units", "network.units", *problem};
    if (!schedule.phases.empty() && schedule.totalBlocks() != schedule.blocks)
        return CrossKeyProblem{"schedule.blocks", "schedule.blocks",
                               "schedule.blocks must be the phases' sum (" +
                                   IntegerText(schedule.totalBlocks()) + "); found " +
                                   IntegerText(schedule.blocks)};
    return std::nullopt;
}

void ValidateExperiment(const Experiment& experiment, std::string_view where) {
    if (auto problem = FindCrossKeyProblem(experiment))
        throw PlacedError(where, ExperimentError(problem->message));
}

void ApplySettings(Experiment& experiment, const std::vector<std::string>& settings) {
    for (const std::string& setting : settings) {
        const std::size_t equals = setting.find('=');
        if (equals == std::string::npos || equals == 0)
            throw ExperimentError("--set: '" + OneLineText(setting) +
                                  "' is not KEY=VALUE, as in --set learning.rate=0.03");
        SetParameter(experiment, std::string_view(setting).substr(0, equals),
                     std::string_view(setting).substr(equals + 1));
    }
}

}  // namespace kelvane
