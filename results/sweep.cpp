/*
 * Turns the text of --sweep options into axes, and axes into the experiments to perform. The
 * parsers check the keys and the shape of the lists but leave the values as text. SweepConditions
 * then tries each value on a copy of the base experiment, compares values and tuples for repeats,
 * and only afterwards builds the combinations. Axes marked withPrevious form a group with the axis
 * before them and advance together, so their order in the vector carries meaning. Errors are
 * thrown as ExperimentError and no partial result is returned.
 */
#include "results/sweep.h"

#include <algorithm>

#include "experiment/experiment_error.h"
#include "experiment/parameter_table.h"
#include "experiment/parameter_values.h"
#include "experiment/positional_keys.h"
#include "experiment/value_text.h"

namespace kelvane {

namespace {

constexpr std::string_view kExample = "as in --sweep learning.rate=0.03,0.045";

// Empty parts are kept and there is always at least one part: "1,,2" gives "1", "" and "2", and an
// empty text gives one empty part. The callers rely on this to report which value is missing.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// Strips spaces and tabs only, at both ends; a text of nothing else becomes empty, which the
// callers treat as a missing value.
std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// SetParameter places its messages at --set; a swept value is placed at its --sweep.
void SetSweptValue(Experiment& experiment, const SweepAxis& axis, const std::string& value) {
    try {
        SetParameter(experiment, axis.key, value);
    } catch (const ExperimentError& error) {
        std::string_view message = error.what();
        // The prefix is seven characters long, its space included. It is removed so that the
        // message names only --sweep; a message without it is passed on whole.
        if (message.starts_with("--set: "))
            message.remove_prefix(7);
        throw ExperimentError("--sweep " + axis.key + ": " + std::string(message));
    }
}

std::string KeyOfSetting(const std::string& setting) {
    // Without an equals sign find returns npos, and the whole setting counts as the key.
    return setting.substr(0, setting.find('='));
}

}  // namespace

SweepAxis ParseSweepOption(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0)
        throw ExperimentError("--sweep: '" + OneLineText(text) + "' is not KEY=V1,V2,..., " +
                              std::string(kExample));
    SweepAxis axis;
    axis.key = std::string(text.substr(0, equals));
    if (!FindParameter(axis.key) && !IsPositionalKey(axis.key))
        throw ExperimentError("--sweep: " + UnknownKeyMessage(axis.key));
    const std::string_view list = text.substr(equals + 1);
    if (Trimmed(list).empty())
        throw ExperimentError("--sweep " + axis.key + ": no values; give them as " + axis.key +
                              "=V1,V2,...");
    // A single semicolon anywhere in the list makes it the separator, and commas then belong to
    // the values: "26-30,56;57" is the two values "26-30,56" and "57".
    const char separator = list.find(';') != std::string_view::npos ? ';' : ',';
    for (const std::string& part : Split(list, separator)) {
        // The value is stored before it is tested, so that the size of the list is its 1-based
        // number in the message.
        axis.values.push_back(Trimmed(part));
        if (axis.values.back().empty())
            throw ExperimentError("--sweep " + axis.key + ": value " +
                                  std::to_string(axis.values.size()) + " of '" + std::string(list) +
                                  "' is empty");
    }
    return axis;
}

namespace {

std::string KeysText(const std::vector<SweepAxis>& axes, std::size_t first, std::size_t end) {
    std::string text;
    for (std::size_t a = first; a < end; ++a)
        text += (a == first ? "" : ",") + axes[a].key;
    return text;
}

// The axis after the group that begins at `first`.
std::size_t GroupEnd(const std::vector<SweepAxis>& axes, std::size_t first) {
    // Starting one past `first` means that axis's own withPrevious is not looked at, and a group
    // holds at least one axis.
    std::size_t end = first + 1;
    while (end < axes.size() && axes[end].withPrevious)
        ++end;
    return end;
}

}  // namespace

std::vector<SweepAxis> ParseSweepAxes(std::string_view text) {
    const std::size_t equals = text.find('=');
    // Only a comma before the first equals sign means several keys; commas after it separate
    // values. A text without an equals sign also goes to ParseSweepOption, which reports it.
    if (equals == std::string_view::npos ||
        text.substr(0, equals).find(',') == std::string_view::npos)
        return {ParseSweepOption(text)};
    const std::string keyList(text.substr(0, equals));
    std::vector<SweepAxis> axes;
    for (const std::string& part : Split(keyList, ',')) {
        SweepAxis axis;
        axis.key = Trimmed(part);
        // False for the first key and true for the later ones, which ties all the keys of this
        // option into one group.
        axis.withPrevious = !axes.empty();
        if (axis.key.empty())
            throw ExperimentError("--sweep " + OneLineText(keyList) + ": key " +
                                  std::to_string(axes.size() + 1) + " is empty");
        if (!FindParameter(axis.key) && !IsPositionalKey(axis.key))
            throw ExperimentError("--sweep " + OneLineText(keyList) + ": " +
                                  UnknownKeyMessage(axis.key));
        for (const SweepAxis& earlier : axes) {
            if (earlier.key == axis.key)
                throw ExperimentError("--sweep " + OneLineText(keyList) + ": " + axis.key +
                                      " is named twice");
        }
        axes.push_back(std::move(axis));
    }
    const std::string keys = KeysText(axes, 0, axes.size());
    const std::string_view list = text.substr(equals + 1);
    if (Trimmed(list).empty())
        throw ExperimentError("--sweep " + keys +
                              ": no values; give a value of each key per "
                              "condition, as " +
                              keys + "=A1,A2;B1,B2");
    std::size_t count = 0;
    for (const std::string& tuple : Split(list, ';')) {
        ++count;
        // The separator is chosen for each tuple by itself, so "A1|A2;B1,B2" is read as two
        // conditions of two values each.
        const char separator = tuple.find('|') != std::string::npos ? '|' : ',';
        const std::vector<std::string> parts = Split(tuple, separator);
        if (parts.size() != axes.size())
            throw ExperimentError(
                "--sweep " + keys + ": condition " + std::to_string(count) + " ('" +
                OneLineText(Trimmed(tuple)) + "') has " + std::to_string(parts.size()) +
                (parts.size() == 1 ? " value" : " values") + " for " + std::to_string(axes.size()) +
                " keys; separate conditions by ';' and a "
                "condition's values by ',' (or by '|' where they hold commas)");
        for (std::size_t k = 0; k < parts.size(); ++k) {
            // The tuples are turned into columns: for two keys, "1,2;3,4" gives the first axis 1
            // and 3 and the second 2 and 4. As every tuple has a value per key, the axes end up
            // equally long.
            axes[k].values.push_back(Trimmed(parts[k]));
            if (axes[k].values.back().empty())
                throw ExperimentError("--sweep " + keys + ": the value of " + axes[k].key +
                                      " in condition " + std::to_string(count) + " is empty");
        }
    }
    return axes;
}

std::vector<SweepCondition> SweepConditions(const Experiment& base,
                                            const std::vector<SweepAxis>& axes,
                                            const std::vector<std::string>& settings) {
    // Starts at 1 so that a call without axes yields one condition.
    std::size_t count = 1;
    // Each axis's values, checked on their own and in their files' form.
    std::vector<std::vector<std::string>> shown(axes.size());
    // The first axis of each group of keys swept together (a plain axis is a
    // group of one), and the group of each axis.
    std::vector<std::size_t> groups;
    std::vector<std::size_t> groupOf(axes.size());
    for (std::size_t a = 0; a < axes.size(); ++a) {
        const SweepAxis& axis = axes[a];
        // A manifest may say so of its first; it has none before it to move with.
        if (a == 0 || !axis.withPrevious)
            groups.push_back(a);
        groupOf[a] = groups.size() - 1;
        for (std::size_t b = 0; b < a; ++b) {
            if (axes[b].key == axis.key)
                throw ExperimentError("--sweep " + axis.key +
                                      ": swept twice; give all its values in one --sweep");
        }
        // The command line never gives one, but a manifest may: a batch of no
        // conditions would write files of nothing.
        if (axis.values.empty())
            throw ExperimentError("--sweep " + axis.key + ": no values; give them as " +
                                  axis.key + "=V1,V2,...");
        for (const std::string& setting : settings) {
            if (KeyOfSetting(setting) == axis.key)
                throw ExperimentError("--sweep " + axis.key + ": also given by --set " + setting +
                                      "; a key is either set or swept");
        }
        const std::size_t first = groups.back();
        // Each later axis is compared with the group's first. Equal lengths are required because
        // the build below takes one digit from the first axis's length and uses it as an index
        // into every axis of the group.
        if (first != a && axis.values.size() != axes[first].values.size())
            throw ExperimentError("--sweep " + KeysText(axes, first, GroupEnd(axes, first)) + ": " +
                                  std::to_string(axes[first].values.size()) + " values of " +
                                  axes[first].key + " but " + std::to_string(axis.values.size()) +
                                  " of " + axis.key +
                                  "; keys swept together need a value each per condition");
        const bool alone = first == a && GroupEnd(axes, a) == a + 1;
        for (const std::string& value : axis.values) {
            // A fresh copy of the base for every value keeps one trial from influencing the next.
            // Repeats are then sought in the text ParameterText gives back rather than in what was
            // typed, so spellings it renders alike count as the same value.
            Experiment probe = base;
            SetSweptValue(probe, axis, value);
            const std::string text = ParameterText(probe, axis.key);
            // A key swept together with others may repeat a value in another
            // condition; the conditions as wholes are compared below.
            if (alone && std::find(shown[a].begin(), shown[a].end(), text) != shown[a].end())
                throw ExperimentError("--sweep " + axis.key + ": the value " + text +
                                      " is given twice");
            shown[a].push_back(text);
        }
        // A group multiplies the count once, through its first axis: a plain axis of 3 values and
        // a pair of keys with 4 tuples make 12 conditions. The limit is tested after every axis,
        // so the count is at most kMaxConditions before each multiplication.
        if (first == a)
            count *= axis.values.size();
        if (count > kMaxConditions)
            throw ExperimentError("--sweep: more than " + std::to_string(kMaxConditions) +
                                  " conditions; sweep fewer values");
    }

    // Compares each tuple with the earlier ones of its group, and two are the same only if all
    // their keys agree. Groups of one key are skipped, as their repeats were refused above.
    for (const std::size_t first : groups) {
        const std::size_t end = GroupEnd(axes, first);
        if (end == first + 1)
            continue;
        for (std::size_t i = 0; i < axes[first].values.size(); ++i)
            for (std::size_t j = 0; j < i; ++j) {
                bool same = true;
                for (std::size_t a = first; a < end; ++a)
                    same = same && shown[a][i] == shown[a][j];
                if (same)
                    throw ExperimentError("--sweep " + KeysText(axes, first, end) + ": condition " +
                                          std::to_string(i + 1) + " repeats condition " +
                                          std::to_string(j + 1));
            }
    }

    const std::vector<std::string> keys = SweptKeys(axes);
    std::vector<SweepCondition> conditions;
    conditions.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        SweepCondition condition{base, {}};
        // Mixed radix over the groups, the last counting fastest.
        std::vector<std::size_t> digits(groups.size());
        // With groups of 2 and 3 values, index 4 gives 4 % 3 = 1 for the last group and leaves 4 /
        // 3 = 1, so the first group gets digit 1 as well.
        for (std::size_t rest = index, g = groups.size(); g-- > 0;) {
            digits[g] = rest % axes[groups[g]].values.size();
            rest /= axes[groups[g]].values.size();
        }
        for (std::size_t a = 0; a < axes.size(); ++a) {
            const std::size_t digit = digits[groupOf[a]];
            // The values are set in axis order on one copy of the base. The typed text is what
            // gets applied, while the form found during the checks is what the condition records
            // for display.
            SetSweptValue(condition.experiment, axes[a], axes[a].values[digit]);
            condition.values.push_back(shown[a][digit]);
        }
        // Each value has so far been tried only by itself, so this is where a combination of
        // values is checked as a whole. Without axes the base is returned as it came, with no
        // validation here.
        if (!axes.empty())
            ValidateExperiment(condition.experiment,
                               "--sweep " + ConditionText(keys, condition.values));
        conditions.push_back(std::move(condition));
    }
    return conditions;
}

std::vector<std::string> SweptKeys(const std::vector<SweepAxis>& axes) {
    std::vector<std::string> keys;
    keys.reserve(axes.size());
    for (const SweepAxis& axis : axes)
        keys.push_back(axis.key);
    return keys;
}

std::string ConditionText(const std::vector<std::string>& keys,
                          const std::vector<std::string>& values) {
    std::string text;
    // Stops at the shorter of the two lists, so keys or values without a partner are left out.
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i)
        text += (i == 0 ? "" : ", ") + keys[i] + "=" + values[i];
    return text;
}

}  // namespace kelvane
