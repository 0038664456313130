// Writing an experiment as TOML (ExperimentToToml, declared in experiment_file.h).

#include <string>

#include "experiment/experiment_file.h"
#include "experiment/parameter_table.h"
#include "experiment/parameter_values.h"
#include "experiment/value_text.h"

namespace kelvane {

namespace {

// Numbers of the target pattern per line, so that 40 units stay readable.
constexpr std::size_t kPatternNumbersPerLine = 8;

// Breaks the line before indexes 0, 8, 16 and so on, so ten numbers give a line of eight and a
// line of two. The comma after the last number is valid in a TOML array, so the last element needs
// no special case.
std::string PatternArray(const std::vector<double>& numbers) {
    if (numbers.empty())
        return "[]";
    std::string text = "[";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        text += i % kPatternNumbersPerLine == 0 ? "\n    " : " ";
        text += TomlRealText(numbers[i]) + ",";
    }
    return text + "\n]";
}

// The row's type picks the variant alternative to read; std::get throws std::bad_variant_access if
// the row's get returns another one.
std::string TomlValue(const Experiment& experiment, const ParameterInfo& info) {
    const ParameterValue value = info.get(experiment);
    switch (info.type) {
    case ParameterType::Integer: return IntegerText(std::get<std::int64_t>(value));
    case ParameterType::Real: return TomlRealText(std::get<double>(value));
    case ParameterType::Text:
    case ParameterType::BlockList: return TomlQuoted(std::get<std::string>(value));
    case ParameterType::Pattern: return PatternArray(std::get<std::vector<double>>(value));
    }
    return {};
}

}  // namespace

std::string ExperimentToToml(const Experiment& experiment) {
    std::string text =
        "# A Kelvane experiment with every key written out (kelvane-batch --help lists them).\n"
        "# target.pattern = [] draws the target afresh for each network.\n";
    // Starts empty, so top-level keys at the head of the table come before any heading. A heading
    // is written at each change of section, so the table must keep a section's keys together: TOML
    // refuses a table defined twice.
    std::string_view section;
    for (const ParameterInfo& info : ExperimentParameters()) {
        if (info.section() != section) {
            section = info.section();
            text += "\n[" + std::string(section) + "]\n";
        }
        text += std::string(info.name()) + " = " + TomlValue(experiment, info) + "\n";
    }
    return text;
}

}  // namespace kelvane
