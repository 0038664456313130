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
        if (message.starts_with("--set: "))
            message.remove_prefix(7);
        throw ExperimentError("--sweep " + axis.key + ": " + std::string(message));
    }
}

std::string KeyOfSetting(const std::string& setting) {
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
    const char separator = list.find(';') != std::string_view::npos ? ';' : ',';
    for (const std::string& part : Split(list, separator)) {
        axis.values.push_back(Trimmed(part));
        if (axis.values.back().empty())
            throw ExperimentError("--sweep " + axis.key + ": value " +
                                  std::to_string(axis.values.size()) + " of '" + std::string(list) +
                                  "' is empty");
    }
    return axis;
}

std::vector<SweepCondition> SweepConditions(const Experiment& base,
                                            const std::vector<SweepAxis>& axes,
                                            const std::vector<std::string>& settings) {
    std::size_t count = 1;
    // Each axis's values, checked on their own and in their files' form.
    std::vector<std::vector<std::string>> shown(axes.size());
    for (std::size_t a = 0; a < axes.size(); ++a) {
        const SweepAxis& axis = axes[a];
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
        for (const std::string& value : axis.values) {
            Experiment probe = base;
            SetSweptValue(probe, axis, value);
            const std::string text = ParameterText(probe, axis.key);
            if (std::find(shown[a].begin(), shown[a].end(), text) != shown[a].end())
                throw ExperimentError("--sweep " + axis.key + ": the value " + text +
                                      " is given twice");
            shown[a].push_back(text);
        }
        count *= axis.values.size();
        if (count > kMaxConditions)
            throw ExperimentError("--sweep: more than " + std::to_string(kMaxConditions) +
                                  " conditions; sweep fewer values");
    }

    const std::vector<std::string> keys = SweptKeys(axes);
    std::vector<SweepCondition> conditions;
    conditions.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        SweepCondition condition{base, {}};
        // Mixed radix, the last axis counting fastest.
        std::vector<std::size_t> digits(axes.size());
        for (std::size_t rest = index, a = axes.size(); a-- > 0;) {
            digits[a] = rest % axes[a].values.size();
            rest /= axes[a].values.size();
        }
        for (std::size_t a = 0; a < axes.size(); ++a) {
            SetSweptValue(condition.experiment, axes[a], axes[a].values[digits[a]]);
            condition.values.push_back(shown[a][digits[a]]);
        }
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
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i)
        text += (i == 0 ? "" : ", ") + keys[i] + "=" + values[i];
    return text;
}

}  // namespace kelvane
