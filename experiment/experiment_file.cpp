/*
 * Reads an experiment from TOML text and writes one back, with the parameter table deciding which
 * keys exist and how each is checked. Reading parses the text, unwraps an experiment embedded in a
 * manifest, then applies the plain keys one at a time, the pattern tables after them, and the
 * checks across keys last. The position of each value is kept along the way, so that a late
 * problem can still name a line and column. Writing walks the same parameter table, so its order
 * settles the layout of the file.
 */
#include "experiment/experiment_file.h"

#include <toml++/toml.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "experiment/experiment_error.h"
#include "experiment/parameter_table.h"
#include "experiment/parameter_values.h"
#include "experiment/pattern_tables.h"
#include "experiment/text_encoding.h"
#include "experiment/text_file.h"
#include "experiment/value_text.h"

namespace kelvane {

namespace {

std::string Place(const std::filesystem::path& file, const toml::source_position& at) {
    return file.string() + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

// A TOML value as a parameter value; empty for kinds no parameter takes
// (booleans, dates, tables, arrays of other than numbers).
std::optional<ParameterValue> NodeValue(const toml::node& node) {
    // Integers and reals stay apart here, so 5 and 5.0 arrive as different kinds of value and the
    // code that applies them can tell which was written.
    if (const auto* integer = node.as_integer())
        return integer->get();
    if (const auto* real = node.as_floating_point())
        return real->get();
    if (const auto* text = node.as_string())
        return text->get();
    // Integers among the numbers are widened, so [1, 0.5] reads as two reals. An empty array is a
    // valid, empty list of numbers, which is what lets target.pattern = [] through; a single
    // element of another kind rejects the whole array.
    if (const auto* array = node.as_array()) {
        std::vector<double> numbers;
        for (const toml::node& element : *array) {
            if (const auto* integer = element.as_integer())
                numbers.push_back(static_cast<double>(integer->get()));
            else if (const auto* real = element.as_floating_point())
                numbers.push_back(real->get());
            else
                return std::nullopt;
        }
        return numbers;
    }
    return std::nullopt;
}

// The order matters: whatever converts to a parameter value is described by FoundText, so an array
// that gets as far as the later checks must hold something other than numbers, and what passes
// them all can only be a date, a time or both.
std::string NodeFoundText(const toml::node& node) {
    if (auto value = NodeValue(node))
        return FoundText(*value);
    if (const auto* flag = node.as_boolean())
        return flag->get() ? "true" : "false";
    if (node.is_table())
        return "a section (table)";
    if (node.is_array())
        return "an array that holds other than numbers";
    return "a date or time";
}

// Reads the keys of one parsed file into an experiment, remembering where each
// value stood so that problems across keys can point at it.
class ExperimentReader {
public:
    ExperimentReader(std::filesystem::path file, std::filesystem::path baseDir)
        : file_(std::move(file)), baseDir_(std::move(baseDir)) {}

    // Works in three passes: plain keys and sections, then pattern tables, then the checks across
    // keys. The result builds up in a member, so a reader serves for one file only.
    Experiment Read(const toml::table& root) {
        for (const auto& [key, node] : root) {
            const ParameterInfo* info = FindParameter(key.str());
            if (IsPatternTableName(key.str()))
                continue;  // read below, once the units are known
            if (info != nullptr && info->section().empty())
                ReadValue(*info, node);
            else if (IsParameterSection(key.str()))
                ReadSection(key, node);
            else if (node.is_table())
                throw ExperimentError(Place(file_, key.source().begin) + ": unknown section [" +
                                      OneLineText(key.str()) + "]; did you mean [" +
                                      NearestSection(key.str()) + "]?");
            else
                throw ExperimentError(Place(file_, key.source().begin) + ": " +
                                      UnknownKeyMessage(key.str()));
        }
        // The pattern tables get the positions of all keys read so far, so this must come after
        // the loop above. The entry "target" stands for the section itself and is there even when
        // [target] holds no keys.
        PatternTableContext context{file_, baseDir_, {}};
        for (const auto& [key, at] : positions_)
            context.written.emplace(std::string(key), at);
        if (targetSection_)
            context.written.emplace("target", *targetSection_);
        ReadPatternTables(root, preparationPatterns_, context, experiment_);
        // Bounds between keys can be judged only once all are in: toml++ iterates a table by key
        // name, not in file order, so a key may well be applied before the one that bounds it.
        if (auto problem = FindCrossKeyProblem(experiment_)) {
            // Point at the key: only written values are refused, and defaults
            // follow the keys that bound them. The bounding key or the file
            // alone would place a problem that came otherwise.
            auto at = positions_.find(problem->key);
            if (at == positions_.end())
                at = positions_.find(problem->boundKey);
            const std::string place =
                at == positions_.end() ? file_.string() : Place(file_, at->second);
            throw PlacedError(place, ExperimentError(problem->message));
        }
        return experiment_;
    }

private:
    void ReadSection(const toml::key& section, const toml::node& node) {
        // Catches a section's name used as a plain key, such as schedule = 5 at the top of the
        // file.
        const auto* table = node.as_table();
        if (table == nullptr)
            throw ExperimentError(Place(file_, section.source().begin) + ": " +
                                  std::string(section.str()) + " must be a section ([" +
                                  std::string(section.str()) + "]); found " + NodeFoundText(node));
        if (section.str() == "target")
            targetSection_ = section.source().begin;
        for (const auto& [key, value] : *table) {
            // Parameters are looked up by their full dotted name, so target_blocks under
            // [schedule] becomes schedule.target_blocks. A table nested in a section fails the
            // same lookup unless its dotted name is a known key.
            const std::string dotted = std::string(section.str()) + "." + std::string(key.str());
            // Set aside rather than applied, since it is read together with the pattern tables.
            // The pointer leads into the parsed tree, which has to stay alive until Read is done
            // with it.
            if (dotted == "preparation.patterns") {
                preparationPatterns_ = &value;
                continue;
            }
            const ParameterInfo* info = FindParameter(dotted);
            if (info == nullptr)
                throw ExperimentError(Place(file_, key.source().begin) + ": " +
                                      UnknownKeyMessage(dotted));
            ReadValue(*info, value);
        }
    }

    void ReadValue(const ParameterInfo& info, const toml::node& node) {
        const toml::source_position at = node.source().begin;
        // The map holds views, not copies, so the text of info.key must outlive the reader.
        positions_[info.key] = at;
        const std::optional<ParameterValue> value = NodeValue(node);
        if (!value)
            throw ExperimentError(Place(file_, at) + ": " + std::string(info.key) + " must be " +
                                  std::string(info.allowed) + "; found " + NodeFoundText(node));
        // ApplyParameter knows the key but not the file, so the place is put in front here. What
        // leaves is a plain ExperimentError, whichever subclass was caught.
        try {
            ApplyParameter(experiment_, info, *value, baseDir_);
        } catch (const ExperimentError& problem) {
            throw PlacedError(Place(file_, at), problem);
        }
    }

    std::filesystem::path file_;
    std::filesystem::path baseDir_;
    Experiment experiment_;
    std::map<std::string_view, toml::source_position> positions_;
    std::optional<toml::source_position> targetSection_;
    const toml::node* preparationPatterns_ = nullptr;
};

}  // namespace

Experiment ParseExperiment(std::string_view tomlText, const std::filesystem::path& nameForMessages,
                           const std::filesystem::path& baseDir) {
    // Comes before parsing, so that a file that is not text gets its own message instead of a TOML
    // syntax error.
    if (auto problem = NotTextProblem(tomlText))
        throw ExperimentError(nameForMessages.string() + ": " + *problem);
    toml::table root;
    try {
        root = toml::parse(tomlText, std::string_view(nameForMessages.string()));
    } catch (const toml::parse_error& error) {
        throw ExperimentError(Place(nameForMessages, error.source().begin) +
                              ": not valid TOML: " + OneLineText(error.description()));
    }
    // A manifest (of a batch, or of a run the window saved) carries the
    // experiment that ran as TOML text under [experiment]: whoever opens one as
    // an experiment wants that experiment. No experiment file has an
    // [experiment] section, so nothing else is read this way.
    if (const auto* embedded = root["experiment"]["toml"].as_string())
        return ParseExperiment(embedded->get(), nameForMessages.string() + " [experiment] toml",
                               baseDir);
    return ExperimentReader(nameForMessages, baseDir).Read(root);
}

Experiment LoadExperiment(const std::filesystem::path& file) {
    std::string text;
    // Only the reading is wrapped. ParseExperiment puts the file's name in its own messages, so
    // wrapping that call too would name the file twice.
    try {
        text = ReadTextFile(file);
    } catch (const ExperimentError& problem) {
        throw PlacedError(file.string(), problem);
    }
    if (text.empty())
        throw ExperimentError(file.string() +
                              ": is empty (an experiment file with only a comment takes every "
                              "default)");
    // Relative paths in the experiment are taken from the folder that holds the file, not from the
    // working directory.
    return ParseExperiment(text, file, file.parent_path());
}

// Writing: every key in table order, in the layout of the shipped files.

namespace {

// Numbers of the target pattern per line, so that 40 units stay readable.
constexpr std::size_t kPatternNumbersPerLine = 8;

// A break goes in before every eighth number, counted from the first: ten numbers make a line of
// eight and a line of two. The comma after the last number is allowed in a TOML array.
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

std::string TomlValue(const Experiment& experiment, const ParameterInfo& info) {
    // The getter must return the alternative that info.type promises; std::get throws
    // std::bad_variant_access on a mismatch.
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
    // Starts empty to match the keys that belong to no section, which are thus written without a
    // header. They must come first in the table, since a TOML key after a header belongs to that
    // section.
    std::string_view section;
    for (const ParameterInfo& info : ExperimentParameters()) {
        // Skipped keys are passed over before the section is compared, so a section with no key to
        // write gets no header either.
        if (LeftOutOfToml(experiment, info.key) ||
            (info.omittedAtDefault && info.atDefault(experiment)))
            continue;
        // Each section's keys must stand together in the table: coming back to a section would
        // write its header twice, which TOML forbids.
        if (info.section() != section) {
            // The preparation patterns go in just before the next header, while [preparation] is
            // still the open section. This relies on a later section having a key to write.
            if (section == "preparation")
                text += PreparationPatternsToToml(experiment);
            section = info.section();
            text += "\n[" + std::string(section) + "]\n";
        }
        text += std::string(info.name()) + " = " + TomlValue(experiment, info) + "\n";
    }
    return text + PatternTablesToToml(experiment);
}

}  // namespace kelvane
