/*
 * Turns the [[segment]], [[pattern]] and [[phase]] tables of an experiment's TOML into model and
 * schedule parameters, and writes those parameters back as TOML. Reading goes from segments to
 * patterns to phases to the preparation list, because each step looks up names that an earlier one
 * declared and stores them as indices. The network's units and the schedule's own presentations
 * must already be in the experiment, since sums, unit sets and phase limits are checked against
 * them. Writing turns the indices back into names and leaves out the keys that the reader refuses
 * beside these tables.
 */
#include "experiment/pattern_tables.h"

#include <algorithm>
#include <vector>

#include "experiment/experiment_error.h"
#include "experiment/parameter_table.h"
#include "experiment/parameter_values.h"
#include "experiment/positional_keys.h"
#include "experiment/target_pattern_file.h"
#include "experiment/value_text.h"

namespace kelvane {

namespace {

// Reads one document's tables into the experiment, appending as it goes. An index found in
// segmentNames_ is used directly on model.segments, so the two lists must grow in step and the
// experiment must hold no segments or patterns beforehand. A throw leaves the entries appended so
// far in place.
class TableReader {
public:
    // The unit count is copied here, so a later change to network.units is not seen by this
    // reader.
    TableReader(const PatternTableContext& context, Experiment& experiment)
        : context_(context), e_(experiment), units_(experiment.parameters.model.units) {}

    // The order of the blocks is needed: pattern.parts looks up segment names, while phase.show
    // and the preparation list look up pattern names. Reading phases first would make PatternNames
    // settle on the implicit "target" and refuse declared names as unknown.
    void Read(const toml::table& root, const toml::node* preparationPatterns) {
        if (const toml::node* segments = root.get("segment"))
            ReadArray(*segments, "segment", [&](const toml::table& t) { ReadSegment(t); });
        if (const toml::node* patterns = root.get("pattern")) {
            RefuseWritten("target",
                          "[target] and [[pattern]] cannot both be given: declare the "
                          "target as the first [[pattern]]");
            ReadArray(*patterns, "pattern", [&](const toml::table& t) { ReadPattern(t); });
        }
        // Both keys are refused before any phase is stored, with the text that ApplyParameter also
        // uses, but here the message points at the place where the key was written.
        if (const toml::node* phases = root.get("phase")) {
            for (const std::string_view key :
                 {"schedule.target_blocks", "schedule.target_presentations"})
                RefuseWritten(key, std::string(KeyReplacedByPhases(key)));
            ReadArray(*phases, "phase", [&](const toml::table& t) { ReadPhase(t); });
            // Must follow the reading of all phases, as it sums the list they were appended to.
            FitBlocks(*phases);
        }
        if (preparationPatterns != nullptr)
            ReadPreparation(*preparationPatterns);
    }

private:
    [[noreturn]] void Fail(const toml::node& at, const std::string& message) const {
        Fail(at.source().begin, message);
    }
    // Puts FILE:LINE:COLUMN before the message. Taking a bare position lets it point at a key
    // recorded in context_.written, for which no node is at hand.
    [[noreturn]] void Fail(const toml::source_position& at, const std::string& message) const {
        throw ExperimentError(context_.file.string() + ":" + std::to_string(at.line) + ":" +
                              std::to_string(at.column) + ": " + message);
    }

    // Looks at what the document wrote, not at the experiment's values, so a default never sets
    // off the refusal.
    void RefuseWritten(std::string_view key, const std::string& message) const {
        const auto found = context_.written.find(key);
        if (found != context_.written.end())
            Fail(found->second, message);
    }

    // Checks the shape and the count before the first element is read, so a refused array adds
    // nothing to the experiment. The same limit, kMostPatterns, holds for each of the three kinds
    // of table.
    template <typename ReadOne>
    void ReadArray(const toml::node& node, std::string_view name, ReadOne readOne) {
        const toml::array* array = node.as_array();
        if (array == nullptr || !array->is_array_of_tables())
            Fail(node,
                 std::string(name) + " must be an array of tables ([[" + std::string(name) + "]])");
        if (array->size() > kMostPatterns)
            Fail(node, "at most " + std::to_string(kMostPatterns) + " [[" + std::string(name) +
                           "]] tables may be given; found " + std::to_string(array->size()));
        // The dereference relies on the is_array_of_tables check above; as_table gives null for
        // any other kind of node.
        for (const toml::node& element : *array)
            readOne(*element.as_table());
    }

    // Every key of a table must be one of `known`.
    void CheckKeys(const toml::table& table, std::string_view kind,
                   std::initializer_list<std::string_view> known) const {
        // Runs first in each table's reader, so a misspelled key is reported as unknown rather
        // than as a missing one. The position is that of the key itself, not of its value.
        for (const auto& [key, value] : table) {
            if (std::find(known.begin(), known.end(), key.str()) == known.end()) {
                std::string list;
                for (std::string_view k : known)
                    list += (list.empty() ? "" : ", ") + std::string(k);
                Fail(key.source().begin, "unknown key " + OneLineText(key.str()) + " in [[" +
                                             std::string(kind) + "]]; it takes " + list);
            }
        }
    }

    // An optional name may be missing or empty, and both give an empty string; a required one may
    // be neither. A value that is not text is refused in either case.
    std::string Name(const toml::table& table, std::string_view kind, bool required) const {
        const toml::node* node = table.get("name");
        if (node == nullptr) {
            if (required)
                Fail(table, "every [[" + std::string(kind) + "]] needs a name");
            return {};
        }
        const auto* text = node->as_string();
        if (text == nullptr || (required && text->get().empty()))
            Fail(*node, std::string(kind) + ".name must be non-empty text");
        return text->get();
    }

    // The fallback is returned without a range check, so a caller can pass a value outside
    // least..most to mark a key as left out, as ReadPhase does with 0 for presentations. A real
    // such as 5.0 is refused, not rounded.
    std::int64_t Integer(const toml::table& table, std::string_view kind, std::string_view key,
                         std::int64_t least, std::int64_t most, std::int64_t fallback) const {
        const toml::node* node = table.get(key);
        if (node == nullptr)
            return fallback;
        const auto* integer = node->as_integer();
        if (integer == nullptr || integer->get() < least || integer->get() > most)
            Fail(*node, std::string(kind) + "." + std::string(key) + " must be an integer from " +
                            std::to_string(least) + " to " + std::to_string(most));
        return integer->get();
    }

    // A list of names from `names`, as their indices.
    std::vector<int> Names(const toml::node& node, std::string_view what,
                           const std::vector<std::string>& names, std::string_view kindOfName,
                           bool repeatsAllowed) const {
        const toml::array* array = node.as_array();
        if (array == nullptr)
            Fail(node,
                 std::string(what) + " must be an array of " + std::string(kindOfName) + " names");
        std::vector<int> indices;
        for (const toml::node& element : *array) {
            const auto* text = element.as_string();
            if (text == nullptr)
                Fail(element, std::string(what) + " must be an array of " +
                                  std::string(kindOfName) + " names");
            const auto found = std::find(names.begin(), names.end(), text->get());
            if (found == names.end())
                Fail(element, std::string(what) + " names an unknown " + std::string(kindOfName) +
                                  " " + TomlQuoted(text->get()));
            // The position in `names` is the stored index: with names A, B, C, the list ["C", "A"]
            // gives 2, 0. The order of the list is kept.
            const int index = static_cast<int>(found - names.begin());
            // Repeats make sense for parts, where one segment may fill several stretches of a
            // pattern. In a phase's show list they are refused, as the phase's times already says
            // how often each pattern is shown.
            if (!repeatsAllowed &&
                std::find(indices.begin(), indices.end(), index) != indices.end())
                Fail(element, std::string(what) + " names the " + std::string(kindOfName) + " " +
                                  TomlQuoted(text->get()) + " twice");
            indices.push_back(index);
        }
        return indices;
    }

    void ReadSegment(const toml::table& table) {
        CheckKeys(table, "segment", {"name", "units"});
        SegmentDefinition segment;
        segment.name = Name(table, "segment", true);
        if (std::find(segmentNames_.begin(), segmentNames_.end(), segment.name) !=
            segmentNames_.end())
            Fail(*table.get("name"), "two segments are named " + TomlQuoted(segment.name));
        // Checked apart from Integer, which would quietly return its fallback of 1 for a missing
        // key.
        if (table.get("units") == nullptr)
            Fail(table, "segment " + TomlQuoted(segment.name) + " needs its units");
        // One segment may fill the whole network but not exceed it. Whether segments add up is
        // checked for each pattern's parts, not here, since patterns may combine them differently.
        segment.units = static_cast<int>(Integer(table, "segment", "units", 1, units_, 1));
        segmentNames_.push_back(segment.name);
        e_.parameters.model.segments.push_back(segment);
    }

    // "1-3, 20, 40": units as a set, 0-based and ascending.
    std::vector<int> UnitSet(const toml::node& node) const {
        const auto* text = node.as_string();
        if (text == nullptr)
            Fail(node, "pattern.blanked must be unit numbers and ranges within 1.." +
                           std::to_string(units_) + ", like \"21-40\"");
        // The parser's error knows nothing of the document, so it is thrown again with the file
        // and position of the blanked text.
        try {
            return ParseUnitSet("pattern.blanked", text->get(), units_);
        } catch (const ExperimentError& problem) {
            Fail(node, problem.what());
        }
    }

    // Builds the pattern in a local and appends it only after every check has passed, so a refused
    // pattern is never stored. With none of parts, values and file it is stored without numbers,
    // which means it is drawn at random.
    void ReadPattern(const toml::table& table) {
        CheckKeys(table, "pattern", {"name", "parts", "values", "file", "blanked"});
        PatternDefinition pattern;
        pattern.name = Name(table, "pattern", true);
        if (std::find(patternNames_.begin(), patternNames_.end(), pattern.name) !=
            patternNames_.end())
            Fail(*table.get("name"), "two patterns are named " + TomlQuoted(pattern.name));
        const toml::node* parts = table.get("parts");
        const toml::node* values = table.get("values");
        const toml::node* file = table.get("file");
        // Each comparison counts as 0 or 1, so parts together with file gives 2 and is refused.
        // The code below relies on at most one of the three being non-null.
        const int sources = (parts != nullptr) + (values != nullptr) + (file != nullptr);
        if (sources > 1)
            Fail(table, "pattern " + TomlQuoted(pattern.name) +
                            " gives more than one of parts, values and file; give one, or none "
                            "to draw it at random");
        if (parts != nullptr) {
            pattern.parts = Names(*parts, "pattern.parts", segmentNames_, "segment", true);
            // A segment counts once for each time it is named. With A and B of 20 units each and
            // network.units 40, ["A", "B"] and ["A", "A"] both hold 40 and pass; ["A", "A", "B"]
            // holds 60 and is refused. An empty list holds 0 and is refused too.
            int sum = 0;
            for (int s : pattern.parts)
                sum += e_.parameters.model.segments[static_cast<std::size_t>(s)].units;
            if (sum != units_)
                Fail(*parts, "the parts of pattern " + TomlQuoted(pattern.name) + " hold " +
                                 std::to_string(sum) +
                                 " units; they must add up to network.units (" +
                                 std::to_string(units_) + ")");
        }
        if (values != nullptr) {
            const toml::array* array = values->as_array();
            if (array == nullptr)
                Fail(*values, "pattern.values must be an array of numbers in [-1, 1]");
            for (const toml::node& element : *array) {
                // value<double> also takes a TOML integer, so 1 and 1.0 may stand in the same
                // list; text gives no value and is refused at that element.
                const std::optional<double> number = element.value<double>();
                if (!number)
                    Fail(element, "pattern.values must be an array of numbers in [-1, 1]");
                pattern.values.push_back(*number);
            }
        }
        // The messages about the numbers name the table they stand in, not the
        // target.pattern key whose checks they share.
        const std::string owner = "[[pattern]] " + TomlQuoted(pattern.name) + ": ";
        if (file != nullptr) {
            const auto* path = file->as_string();
            if (path == nullptr)
                Fail(*file, "pattern.file must be the path of a file of numbers");
            try {
                // The path is taken relative to the context's baseDir. Only the numbers are kept,
                // not the path, so a pattern read from a file is written back as values.
                pattern.values =
                    ReadTargetPatternFile(context_.baseDir / path->get(), {"numbers", "file"});
            } catch (const ExperimentError& problem) {
                Fail(*file, owner + problem.what());
            }
        }
        if (values != nullptr || file != nullptr) {
            // Exactly one of the two is non-null here, so the messages below point at the key that
            // supplied the numbers.
            const toml::node& at = values != nullptr ? *values : *file;
            try {
                CheckTargetPattern(pattern.values, {"values", "file"});
            } catch (const ExperimentError& problem) {
                Fail(at, owner + problem.what());
            }
            // This also keeps an empty list from being stored: a pattern with no parts and no
            // values would pass for one to be drawn.
            if (static_cast<int>(pattern.values.size()) != units_)
                Fail(at, owner +
                             (values != nullptr ? std::string("values")
                                                : "file " + file->as_string()->get()) +
                             " must have one number per unit (" + std::to_string(units_) +
                             "); found " + std::to_string(pattern.values.size()));
        }
        if (const toml::node* blanked = table.get("blanked"))
            pattern.blanked = UnitSet(*blanked);
        patternNames_.push_back(pattern.name);
        e_.parameters.model.patterns.push_back(std::move(pattern));
    }

    // Without any [[pattern]], the single target can still be named, as "target" with index 0. The
    // name is added on the first call and then kept, so phases and the preparation list agree on
    // it. Call it only after the patterns have been read.
    const std::vector<std::string>& PatternNames() {
        if (patternNames_.empty() && e_.parameters.model.patterns.empty())
            patternNames_.emplace_back("target");
        return patternNames_;
    }

    // An absent show list leaves phase.show empty, the same as show = [], and the phase then shows
    // no pattern.
    void ReadPhase(const toml::table& table) {
        CheckKeys(table, "phase", {"name", "blocks", "presentations", "show", "times"});
        SchedulePhase phase;
        phase.name = Name(table, "phase", false);
        if (table.get("blocks") == nullptr)
            Fail(table, "every [[phase]] needs its blocks");
        phase.blocks = static_cast<int>(Integer(table, "phase", "blocks", 1, 100000, 1));
        // 0 cannot be written, as the least is 1, so it marks a phase that gives no presentations
        // of its own; PatternTablesToToml then leaves the line out.
        phase.presentations =
            static_cast<int>(Integer(table, "phase", "presentations", 1, 10000, 0));
        phase.times = static_cast<int>(Integer(table, "phase", "times", 1, 10000, 1));
        if (const toml::node* show = table.get("show")) {
            phase.show = Names(*show, "phase.show", PatternNames(), "pattern", false);
            // Needs phase.presentations to be set already, since the limit is worked out from the
            // phase.
            const int presentations = e_.parameters.schedule.presentationsOf(phase);
            // Each listed pattern takes `times` presentations: 3 patterns shown 4 times need 12,
            // so a phase of 10 is refused and one of 12 passes. The product is formed in 64 bits
            // so that it cannot overflow an int.
            if (static_cast<std::int64_t>(phase.times) *
                    static_cast<std::int64_t>(phase.show.size()) >
                presentations)
                Fail(*show, "a phase shows " + std::to_string(phase.show.size()) + " patterns " +
                                std::to_string(phase.times) + " times each, more than its " +
                                std::to_string(presentations) + " presentations");
        }
        e_.parameters.schedule.phases.push_back(std::move(phase));
    }

    // schedule.blocks is the phases' sum: given, it must be; left out, it becomes it.
    void FitBlocks(const toml::node& phases) {
        const ScheduleParameters& schedule = e_.parameters.schedule;
        int sum = 0;
        for (const SchedulePhase& phase : schedule.phases)
            sum += phase.blocks;
        // Phases of 10 and 20 blocks with a written schedule.blocks of 25 are refused at that key;
        // without the key, the value becomes 30. A default that differs from the sum is no
        // conflict, which is why the written keys are consulted.
        const auto written = context_.written.find("schedule.blocks");
        if (written != context_.written.end() && schedule.blocks != sum)
            Fail(written->second, "schedule.blocks is " + std::to_string(schedule.blocks) +
                                      " but the phases hold " + std::to_string(sum) +
                                      " blocks; leave schedule.blocks out or make it their sum");
        // Checked before ApplyParameter so that the message carries a place in the file; errors
        // from that call have none.
        if (sum > 100000)
            Fail(phases, "the phases hold " + std::to_string(sum) +
                             " blocks; a run may have at most 100000");
        // As a written value, so that the keys whose defaults follow the blocks
        // (display.chart_from) follow them.
        ApplyParameter(e_, *FindParameter("schedule.blocks"), std::int64_t{sum}, {});
    }

    void ReadPreparation(const toml::node& node) {
        std::vector<int> indices =
            Names(node, "preparation.patterns", PatternNames(), "pattern", false);
        // An empty stored list means that the setting was not given, and PreparationPatternsToToml
        // then writes nothing, so a written list must not be empty.
        if (indices.empty())
            Fail(node, "preparation.patterns must name at least one pattern");
        e_.parameters.schedule.preparationPatterns = std::move(indices);
    }

    const PatternTableContext& context_;
    Experiment& e_;
    int units_;
    std::vector<std::string> segmentNames_;
    std::vector<std::string> patternNames_;
};

// The reverse of TableReader::Names. Each index must be a valid position in `names`, as nothing is
// checked here; no indices give "[]".
std::string NameList(const std::vector<int>& indices, const std::vector<std::string>& names) {
    std::string text = "[";
    for (std::size_t i = 0; i < indices.size(); ++i)
        text += (i == 0 ? "" : ", ") + TomlQuoted(names[static_cast<std::size_t>(indices[i])]);
    return text + "]";
}

}  // namespace

// Serves as both test and message: an empty result means that the key may stand beside phases,
// otherwise the text is the refusal itself. The views point at string literals, so they stay valid
// for the whole run.
std::string_view KeyReplacedByPhases(std::string_view key) {
    if (key == "schedule.target_blocks")
        return "schedule.target_blocks cannot be given with [[phase]]: the phases' show lists "
               "say which blocks show which patterns";
    if (key == "schedule.target_presentations")
        return "schedule.target_presentations cannot be given with [[phase]]: use each "
               "phase's times";
    return {};
}

// Keeps written experiments readable again: the reader refuses [target] beside [[pattern]], and
// the two replaced schedule keys beside [[phase]]. schedule.blocks is still written, as it is
// accepted when it equals the phases' sum.
bool LeftOutOfToml(const Experiment& experiment, std::string_view key) {
    if (key == "target.pattern")
        return !experiment.parameters.model.patterns.empty();
    return !experiment.parameters.schedule.phases.empty() && !KeyReplacedByPhases(key).empty();
}

// These must stay the same names that TableReader::Read looks up in the root table.
bool IsPatternTableName(std::string_view key) {
    return key == "segment" || key == "pattern" || key == "phase";
}

void ReadPatternTables(const toml::table& root, const toml::node* preparationPatterns,
                       const PatternTableContext& context, Experiment& experiment) {
    TableReader(context, experiment).Read(root, preparationPatterns);
}

// Gives a bare key line without a table header, so the caller must place it inside the preparation
// table, before the next header. The result is empty when no patterns were named.
std::string PreparationPatternsToToml(const Experiment& experiment) {
    const std::vector<int>& indices = experiment.parameters.schedule.preparationPatterns;
    if (indices.empty())
        return {};
    std::vector<std::string> names;
    names.reserve(experiment.parameters.model.patterns.size());
    for (const PatternDefinition& pattern : experiment.parameters.model.patterns)
        names.push_back(pattern.name);
    if (names.empty())
        names.emplace_back("target");
    return "patterns = " + NameList(indices, names) + "\n";
}

// Each entry becomes its own table, in stored order, so that names resolve to the same indices
// when read again. A bare key appended after this text would belong to its last table, so whatever
// follows must open with a header.
std::string PatternTablesToToml(const Experiment& experiment) {
    const ModelParameters& model = experiment.parameters.model;
    const ScheduleParameters& schedule = experiment.parameters.schedule;
    std::vector<std::string> segmentNames;
    segmentNames.reserve(model.segments.size());
    for (const SegmentDefinition& segment : model.segments)
        segmentNames.push_back(segment.name);
    std::vector<std::string> patternNames;
    patternNames.reserve(model.patterns.size());
    for (const PatternDefinition& pattern : model.patterns)
        patternNames.push_back(pattern.name);
    if (patternNames.empty())
        patternNames.emplace_back("target");

    std::string text;
    for (const SegmentDefinition& segment : model.segments)
        text += "\n[[segment]]\nname = " + TomlQuoted(segment.name) +
                "\nunits = " + std::to_string(segment.units) + "\n";
    for (const PatternDefinition& pattern : model.patterns) {
        text += "\n[[pattern]]\nname = " + TomlQuoted(pattern.name) + "\n";
        if (!pattern.parts.empty())
            text += "parts = " + NameList(pattern.parts, segmentNames) + "\n";
        if (!pattern.values.empty()) {
            text += "values = [";
            // Starts a new line before every eighth number: ten values make a line of 8 and a line
            // of 2. The comma after the last value is allowed in a TOML array.
            for (std::size_t i = 0; i < pattern.values.size(); ++i)
                text += (i % 8 == 0 ? "\n    " : " ") + TomlRealText(pattern.values[i]) + ",";
            text += "\n]\n";
        }
        if (!pattern.blanked.empty())
            text += "blanked = " + TomlQuoted(FormatUnitSet(pattern.blanked)) + "\n";
    }
    for (const SchedulePhase& phase : schedule.phases) {
        text += "\n[[phase]]\n";
        if (!phase.name.empty())
            text += "name = " + TomlQuoted(phase.name) + "\n";
        text += "blocks = " + std::to_string(phase.blocks) + "\n";
        if (phase.presentations > 0)
            text += "presentations = " + std::to_string(phase.presentations) + "\n";
        // Written even when empty, as show = [], which reads back as a phase without patterns.
        text += "show = " + NameList(phase.show, patternNames) + "\n";
        text += "times = " + std::to_string(phase.times) + "\n";
    }
    return text;
}

}  // namespace kelvane
