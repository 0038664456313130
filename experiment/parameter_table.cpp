/*
 * Holds the one table that ties each dotted key to its texts, its limits and a pair of functions
 * that read and write the matching field of an Experiment. Row builders make the entries, and the
 * table is built on first use and then shared by lookup, section listing, help and the suggestions
 * for misspelled keys. Those suggestions compare lower-cased input with the table by edit
 * distance. Setters expect values already checked and of the row's own type, because bounds that
 * involve two keys can only be judged once all keys are set.
 */
#include "experiment/parameter_table.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "experiment/block_ranges.h"
#include "experiment/model_choices.h"
#include "experiment/positional_keys.h"
#include "experiment/value_text.h"
#include "model/unit_storage.h"

namespace kelvane {

namespace {

// Each row reaches its field through a small function, `field(experiment)`
// returning a reference, so that one row builder serves every nested record.

template <auto field>
ParameterInfo IntegerRow(std::string_view key, std::string_view defaultText,
                         std::string_view allowed, ValueLimits limits, std::string_view help) {
    // The initializers follow the member order of ParameterInfo, and omittedAtDefault keeps its
    // false. The accessor is a template argument, so the two lambdas capture nothing and convert
    // to the plain function pointers that the row stores. The braces in the getter refuse a
    // narrowing conversion, so a field of a real type would not compile here.
    return {key,
            ParameterType::Integer,
            defaultText,
            allowed,
            help,
            limits,
            [](const Experiment& e) -> ParameterValue { return std::int64_t{field(e)}; },
            [](Experiment& e, const ParameterValue& v) {
                // The limits keep every accepted value within int.
                field(e) = static_cast<int>(std::get<std::int64_t>(v));
            }};
}

// Works like IntegerRow for double fields; its limits use the real bounds and leave the integer
// ones at 0.
template <auto field>
ParameterInfo RealRow(std::string_view key, std::string_view defaultText, std::string_view allowed,
                      ValueLimits limits, std::string_view help) {
    return {key,
            ParameterType::Real,
            defaultText,
            allowed,
            help,
            limits,
            [](const Experiment& e) -> ParameterValue { return field(e); },
            [](Experiment& e, const ParameterValue& v) {
                // An integer given for a real key must be converted to double before it gets here,
                // because std::get does not convert between alternatives and would throw.
                field(e) = std::get<double>(v);
            }};
}

// Both ends are allowed: Integers(1, 100000) accepts 1 and 100000.
constexpr ValueLimits Integers(std::int64_t min, std::int64_t max) { return {min, max}; }

// The bound itself is refused: RealsAbove(0.0) rules out a settling.rate of 0.
constexpr ValueLimits RealsAbove(double min) { return {.minReal = min, .minRealIncluded = false}; }

// minRealIncluded stays true, so RealsFrom(0.0) accepts a learning.rate of exactly 0.
constexpr ValueLimits RealsFrom(double min) { return {.minReal = min}; }

// Taking and returning auto& lets one accessor serve both directions: a const Experiment gives a
// const reference for the getter, a mutable one gives a reference the setter can assign through.
// They are constexpr so that they can be template arguments of the row builders.
constexpr auto kUnits = [](auto& e) -> auto& { return e.parameters.model.units; };
constexpr auto kDeviateSd = [](auto& e) -> auto& { return e.parameters.model.deviateSd; };
constexpr auto kCycles = [](auto& e) -> auto& { return e.parameters.model.settlingCycles; };
constexpr auto kActivationRate = [](auto& e) -> auto& { return e.parameters.model.activationRate; };
constexpr auto kLearningRate = [](auto& e) -> auto& { return e.parameters.model.learningRate; };
constexpr auto kBlanked = [](auto& e) -> auto& { return e.parameters.model.blankedUnits; };
constexpr auto kThreshold = [](auto& e) -> auto& {
    return e.parameters.schedule.preparationThreshold;
};
constexpr auto kAttempts = [](auto& e) -> auto& { return e.parameters.schedule.maxAttempts; };
constexpr auto kBlocks = [](auto& e) -> auto& { return e.parameters.schedule.blocks; };
constexpr auto kPresentations = [](auto& e) -> auto& {
    return e.parameters.schedule.presentations;
};
constexpr auto kTargetPresentations = [](auto& e) -> auto& {
    return e.parameters.schedule.targetPresentations;
};
constexpr auto kChartFrom = [](auto& e) -> auto& { return e.parameters.schedule.chartFrom; };

// The key has no dot, so its section is empty. This row has to stay ahead of the sectioned ones,
// because in TOML a key written after a heading belongs to that heading's table.
ParameterInfo NameRow() {
    return {"name",
            ParameterType::Text,
            kDefaultExperimentName,
            "text",
            "The experiment's name, shown with its results.",
            {},
            [](const Experiment& e) -> ParameterValue { return e.name; },
            [](Experiment& e, const ParameterValue& v) {
                e.name = std::get<std::string>(v);
            }};
}

// The experiment keeps the blocks in parsed form while callers see text, so the getter formats and
// the setter parses. Two spellings of the same blocks can therefore read back as one text.
ParameterInfo TargetBlocksRow() {
    return {"schedule.target_blocks",
            ParameterType::BlockList,
            "26-30, 56-57",
            "block numbers and ranges within 1..schedule.blocks, like \"26-30, 56-57\" (\"\" for "
            "none)",
            "The blocks that show the target. Left unset, it is the blocks of \"26-30, 56-57\" "
            "that the run has: \"26-28\" in a run of 28 blocks, none in one of fewer than 26.",
            {},
            [](const Experiment& e) -> ParameterValue {
                return FormatBlockRanges(e.parameters.schedule.targetBlocks);
            },
            [](Experiment& e, const ParameterValue& v) {
                // Only the text is passed, not the number of blocks: schedule.blocks may be set
                // after this key, so the upper bound has to wait until all keys are in.
                e.parameters.schedule.targetBlocks =
                    ParseBlockRangesUnbounded(std::get<std::string>(v));
            }};
}

ParameterInfo PatternRow() {
    return {"target.pattern",
            ParameterType::Pattern,
            "",
            "a file of network.units numbers in [-1, 1] (separated by commas, spaces or newlines) "
            "or an array of them; none or [] to draw the target afresh",
            "The target; a path is relative to the experiment file (to the current folder "
            "for --set).",
            {},
            [](const Experiment& e) -> ParameterValue { return e.parameters.model.targetPattern; },
            [](Experiment& e, const ParameterValue& v) {
                // The source is cleared with each new set of numbers, so that it cannot go on
                // naming a file the old numbers came from. A caller that read the numbers from a
                // file must store the source after this call, not before it.
                e.parameters.model.targetPattern = std::get<std::vector<double>>(v);
                e.targetPatternSource.clear();
            }};
}

constexpr auto kDecay = [](auto& e) -> auto& { return e.parameters.model.weightDecay; };

// The default text comes from a default ModelParameters, so it follows the model if its default
// rule changes. The allowed words and the help come from the rule table in the same way.
ParameterInfo RuleRow() {
    return {"learning.rule",
            ParameterType::Text,
            LearningRuleName(ModelParameters{}.learningRule),
            LearningRuleChoices(),
            LearningRuleHelp(),
            {},
            [](const Experiment& e) -> ParameterValue {
                // The variant has a std::string alternative but none for a view, so the name is
                // copied into a string.
                return std::string(LearningRuleName(e.parameters.model.learningRule));
            },
            [](Experiment& e, const ParameterValue& v) {
                // Unlike the number rows, this setter checks its word itself: one that names no
                // rule throws ExperimentError.
                e.parameters.model.learningRule = ParseLearningRule(std::get<std::string>(v));
            }};
}

// Built like RuleRow, with the default, the words and the help taken from the test measure table,
// and a setter that throws ExperimentError for an unknown word.
ParameterInfo MeasureRow() {
    return {"test.measure",
            ParameterType::Text,
            TestMeasureName(ModelParameters{}.testMeasure),
            TestMeasureChoices(),
            TestMeasureHelp(),
            {},
            [](const Experiment& e) -> ParameterValue {
                return std::string(TestMeasureName(e.parameters.model.testMeasure));
            },
            [](Experiment& e, const ParameterValue& v) {
                e.parameters.model.testMeasure = ParseTestMeasure(std::get<std::string>(v));
            }};
}

// A key that came after the first experiment files: written only when it differs
// from its default, so that every experiment that leaves it alone is written, in
// its files, manifests and network files, as it was before the key existed.
ParameterInfo OmittedAtDefault(ParameterInfo row) {
    row.omittedAtDefault = true;
    return row;
}

// The accessibility test correlates the blanked units' target values with their
// completion. Two points always correlate exactly +-1, whose Fisher z does not
// exist: every run would stop at its first test. Three blanked units are the
// least that can give a score, and at least one unit must stay as the cue.
// (The model itself takes any size from kMinUnits; these are an experiment's bounds.)
constexpr std::int64_t kMinBlankedUnits = 3;
// The smallest network is 3 blanked units plus 1 cue unit, which gives 4. The rows' allowed texts
// spell their numbers out as literals, so a change to these bounds needs a matching change there.
constexpr ValueLimits kUnitLimits{.minInteger = kMinBlankedUnits + 1, .maxInteger = kMaxUnits};

// Row order matters: the TOML writer, the help and the tie-breaking of suggestions all follow it,
// and the keys of a section must stay adjacent. The number rows give their defaults as literal
// text while atDefault compares with a default Experiment, so a changed default must be changed in
// both places. Limits that depend on another key are given at their widest: test.blanked_units may
// be up to one less than the largest network, whatever network.units is.
const std::vector<ParameterInfo>& Table() {
    static const std::vector<ParameterInfo> table{
        NameRow(),
        IntegerRow<kUnits>("network.units", "40", "an integer from 4 to 2048", kUnitLimits,
                           "Units of the network."),
        RealRow<kDeviateSd>("network.deviate_sd", "0.5", "a finite number > 0", RealsAbove(0.0),
                            "SD of the normal deviates of the target, the weights and the "
                            "random inputs."),
        IntegerRow<kCycles>("settling.cycles", "50", "an integer from 1 to 100000",
                            Integers(1, 100000), "Synchronous settling cycles per presentation."),
        RealRow<kActivationRate>("settling.rate", "0.3", "a finite number > 0", RealsAbove(0.0),
                                 "The activation rate: the drive of the net input and the decay "
                                 "toward 0."),
        RealRow<kLearningRate>("learning.rate", "0.045", "a finite number >= 0", RealsFrom(0.0),
                               "The learning rule's rate."),
        OmittedAtDefault(RuleRow()),
        OmittedAtDefault(RealRow<kDecay>("learning.weight_decay", "0.0", "a finite number >= 0",
                                         RealsFrom(0.0),
                                         "Each learning step also moves every weight toward 0 "
                                         "by this share of itself; 0: no decay.")),
        IntegerRow<kBlanked>("test.blanked_units", "5", "an integer from 3 to network.units - 1",
                             Integers(kMinBlankedUnits, kUnitLimits.maxInteger - 1),
                             "The accessibility test blanks units 1..k and completes them from "
                             "the others. Left unset, it is 5, or network.units - 1 when that is "
                             "fewer."),
        OmittedAtDefault(MeasureRow()),
        RealRow<kThreshold>("preparation.threshold", "0.05", "a finite number", {},
                            "A network is accepted when the target's score is below this."),
        IntegerRow<kAttempts>("preparation.max_attempts", "10000",
                              "an integer from 1 to 1000000000", Integers(1, 1000000000),
                              "Networks the preparation may draw before the run fails."),
        IntegerRow<kBlocks>("schedule.blocks", "57", "an integer from 1 to 100000",
                            Integers(1, 100000), "Trial blocks per run."),
        IntegerRow<kPresentations>("schedule.presentations", "20", "an integer from 1 to 10000",
                                   Integers(1, 10000), "Presentations per block."),
        IntegerRow<kTargetPresentations>(
            "schedule.target_presentations", "10", "an integer from 0 to schedule.presentations",
            Integers(0, 10000),
            "Presentations of a target block that show the target, at places drawn at random. "
            "Left unset, it is 10, or schedule.presentations when that is fewer."),
        TargetBlocksRow(),
        IntegerRow<kChartFrom>("display.chart_from", "26", "an integer from 1 to schedule.blocks",
                               Integers(1, 100000),
                               "The first block whose score the window's chart draws a segment "
                               "to. Left unset, it is 26, or 1 (the whole run) when the run has "
                               "fewer than 26 blocks."),
        PatternRow(),
    };
    return table;
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    // std::tolower is undefined for negative values other than EOF, and a char of a non-ASCII byte
    // can be negative, hence the step through unsigned char.
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// Levenshtein distance: insertions, deletions and substitutions of one character.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // Two rows of the distance table are enough. While row i is filled, previous[j] is the
    // distance from the first i - 1 characters of a to the first j of b.
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    // Row 0: reaching the first j characters of b from an empty text takes j insertions.
    std::iota(previous.begin(), previous.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Reaching an empty text from the first i characters of a takes i deletions.
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The comparison counts as 0 for equal characters and 1 for different ones, so a match
            // carries the diagonal value over at no cost.
            const std::size_t substitution = previous[j - 1] + (a[i - 1] != b[j - 1]);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        // After the swap the finished row is in previous, which is why the result is read from
        // there. With an empty a the loop never runs and row 0 gives the length of b.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// The candidate nearest to `unknown`, the first one on a tie.
template <typename Distance>
std::string Nearest(const std::vector<std::string_view>& candidates, Distance distanceTo) {
    std::string_view best;
    // Starts at the largest value so that the first candidate is taken, and the strict comparison
    // below then keeps the earlier of two equals. An empty list gives an empty string.
    std::size_t bestDistance = std::string_view::npos;
    for (const std::string_view candidate : candidates) {
        const std::size_t distance = distanceTo(candidate);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return std::string(best);
}

// Cuts at the last dot, so "phase.2.blocks" gives "blocks"; a key without a dot is returned whole.
// The result is a view into the argument, which must outlive it.
std::string_view LastPart(std::string_view key) {
    const auto dot = key.rfind('.');
    return dot == std::string_view::npos ? key : key.substr(dot + 1);
}

// Appends `text` as lines of at most 80 columns, each indented by six spaces.
void AppendWrapped(std::string& out, std::string_view text) {
    constexpr std::size_t kWidth = 80 - 6;
    // Each pass removes at least one character, so the loop ends: even when the only space found
    // is at index 0, that space is dropped. Empty text adds nothing.
    while (!text.empty()) {
        std::size_t end = text.size();
        if (end > kWidth) {
            // The search starts at index 74, so a space there still leaves a full line of 74
            // characters, 80 with the indent. Without a space up to that point the word is cut at
            // 74.
            end = text.rfind(' ', kWidth);
            if (end == std::string_view::npos)
                end = kWidth;
        }
        out += "      ";
        out += text.substr(0, end);
        out += '\n';
        // The space the line broke at goes with it.
        text.remove_prefix(end < text.size() && text[end] == ' ' ? end + 1 : end);
    }
}

}  // namespace

std::vector<std::string_view> ParameterSections() {
    // Top-level keys are skipped, so the empty name is never listed. The views point into the keys
    // of the table's rows and stay valid after this vector is gone.
    std::vector<std::string_view> sections;
    for (const ParameterInfo& info : Table())
        if (!info.section().empty() &&
            std::find(sections.begin(), sections.end(), info.section()) == sections.end())
            sections.push_back(info.section());
    return sections;
}

// For "learning.rule" this is the view "learning" into the key, with no copy made.
std::string_view ParameterInfo::section() const {
    const auto dot = key.find('.');
    return dot == std::string_view::npos ? std::string_view{} : key.substr(0, dot);
}

// Splits at the first dot, as section() does, so that section, dot and name together give the key
// back.
std::string_view ParameterInfo::name() const {
    const auto dot = key.find('.');
    return dot == std::string_view::npos ? key : key.substr(dot + 1);
}

bool ParameterInfo::atDefault(const Experiment& experiment) const {
    // Built once and shared by all rows. The comparison is between values as get returns them, so
    // target blocks compare as formatted text and a pattern by its numbers, not by its source.
    static const Experiment defaults;
    return get(experiment) == get(defaults);
}

std::span<const ParameterInfo> ExperimentParameters() { return Table(); }

// The match is exact and case-sensitive, and a section name alone finds nothing. The pointer is
// into the static table, so callers may keep it but do not own it.
const ParameterInfo* FindParameter(std::string_view dottedKey) {
    for (const ParameterInfo& info : Table())
        if (info.key == dottedKey)
            return &info;
    return nullptr;
}

std::string NearestParameterKey(std::string_view unknown) {
    std::vector<std::string_view> keys;
    for (const ParameterInfo& info : Table())
        keys.push_back(info.key);
    // Only the input is lowered, so "Schedule.Blocks" is at distance 0 from its key as long as the
    // table's keys are lower case. The string has to outlive the search, since LastPart returns
    // views into it.
    const std::string lowered = Lowered(unknown);
    // A key under the wrong section ("schedule.chart_from") or without its
    // section ("blocks") is near the key of that name, one step behind a key
    // that differs by one character in full.
    return Nearest(keys, [&](std::string_view key) {
        // For "blocks" against "schedule.blocks" the full distance is 9, the length of
        // "schedule.", while the last parts are equal and give 0 + 1 = 1, which wins.
        return std::min(EditDistance(lowered, key),
                        EditDistance(LastPart(lowered), LastPart(key)) + 1);
    });
}

std::string UnknownKeyMessage(std::string_view key) {
    // "phase.0.blocks" is near no key of the table, but is a phase's key
    // miscounted: saying how positions count helps more than a guess.
    if (std::string problem = PositionProblem(key); !problem.empty())
        return problem;
    // A quoted TOML key or a --set may hold a line break; the message is one line.
    return "unknown key " + OneLineText(key) + "; did you mean " + NearestParameterKey(key) + "?";
}

// Compares whole names only, with no step for a last part. Top-level keys have no section, so they
// are not suggested here.
std::string NearestSection(std::string_view unknown) {
    const std::string lowered = Lowered(unknown);
    return Nearest(ParameterSections(),
                   [&](std::string_view section) { return EditDistance(lowered, section); });
}

// False for an empty name, since ParameterSections leaves out the empty section of top-level keys.
bool IsParameterSection(std::string_view name) {
    const auto sections = ParameterSections();
    return std::find(sections.begin(), sections.end(), name) != sections.end();
}

std::string ParameterHelp() {
    std::string help =
        "Experiment keys, in an experiment file (TOML, [section] then key = value) or as\n"
        "--set section.key=value:\n";
    for (const ParameterInfo& info : Table()) {
        help += "  ";
        help += info.key;
        // An empty default, as target.pattern has, is shown as none rather than as a blank.
        if (info.defaultText.empty()) {
            help += " (default: none)";
        } else if (info.type == ParameterType::Text || info.type == ParameterType::BlockList) {
            // Quoted because these values are strings in TOML, so the default can be copied into a
            // file as shown.
            help += " (default: \"" + std::string(info.defaultText) + "\")";
        } else {
            help += " (default: " + std::string(info.defaultText) + ")";
        }
        help += "\n";
        AppendWrapped(help, info.help);
        // Wrapped in a call of its own, so that it starts on a new line instead of running on from
        // the help.
        AppendWrapped(help, "Allowed: " + std::string(info.allowed) + ".");
    }
    return help;
}

std::string TableHelp() {
    // What each table holds, in the words of the keys' help above; the whole
    // of it, with examples, is in docs/patterns.md.
    struct Entry {
        const char* heading;
        const char* help;
    };
    // The headings are printed as they stand, without wrapping; the help texts go through
    // AppendWrapped and need no line breaks of their own.
    static constexpr Entry kEntries[] = {
        {"[[segment]]: name, units",
         "A named random piece, units long, drawn once per network, that patterns are built "
         "from. Both keys are needed."},
        {"[[pattern]]: name, parts, values, file, blanked",
         "Something the network is shown and tested on, named: parts (segment names, laid end "
         "to end, adding up to network.units), values (network.units numbers in [-1, 1]) or "
         "file (a file of them, relative to the experiment file), or none of the three to draw "
         "it at random for every network; blanked, the units its test blanks, like \"21-40\" "
         "(default: 1 to test.blanked_units). The first pattern takes the target's place; "
         "[target] cannot go with [[pattern]]."},
        {"[[phase]]: name, blocks, presentations, show, times",
         "A stretch of the schedule: blocks (needed), of presentations each (default: "
         "schedule.presentations); show, the patterns shown in every block, in order, times "
         "(default: 1) presentations of each; the other presentations are random inputs; name "
         "is optional. schedule.blocks is the phases' sum, and the phases' show lists take the "
         "place of schedule.target_blocks and schedule.target_presentations."},
        {"preparation.patterns (default: the first pattern)",
         "The patterns whose scores must all be below preparation.threshold for a network to "
         "be accepted; in the file only."},
    };
    std::string help =
        "Tables of an experiment file, each an array of tables in the order used (at most 4096\n"
        "segments and 4096 patterns); without them the experiment has one pattern, the target.\n"
        "docs/patterns.md tells them in full:\n";
    for (const Entry& entry : kEntries) {
        help += "  ";
        help += entry.heading;
        help += "\n";
        AppendWrapped(help, entry.help);
    }
    // The positional keys, named from their own list so that none is left out.
    std::string keys;
    // Joins each table's keys as name, ".N." and key, like "phase.N.blocks". The separator goes
    // before every entry but the first, which is the one added while the string is still empty.
    for (const PositionalTable& table : PositionalTables())
        for (const std::string_view key : table.keys)
            keys += (keys.empty() ? "" : ", ") + std::string(table.name) + ".N." + std::string(key);
    help += "Keys inside the tables, by position counting from 1, for --set and --sweep:\n";
    // The list and the closing sentences are joined before wrapping, so they flow as one
    // paragraph.
    AppendWrapped(help, keys +
                            " (e.g. --sweep phase.2.blocks=5,25,45). Setting a phase's "
                            "blocks keeps schedule.blocks the phases' sum.");
    return help;
}

}  // namespace kelvane
