/*
 * Turns the model's tables of learning rules and test measures into the words, allowed-value lists
 * and help that experiment keys use, and a word back into its enumerator. Three templates serve
 * both tables through the name and help their entries share; the public functions pick the table,
 * the key for messages and the field to return. The lists and help are built on first use and
 * handed out as views.
 */
#include "experiment/model_choices.h"

#include <span>
#include <string>

#include "experiment/experiment_error.h"
#include "experiment/value_text.h"

namespace kelvane {

namespace {

// "\"a\"", "\"a\" or \"b\"", "\"a\", \"b\" or \"c\"".
template <class Info>
std::string Choices(std::span<const Info> table) {
    std::string text;
    for (std::size_t c = 0; c < table.size(); ++c) {
        if (c > 0)
            text += c + 1 == table.size() ? " or " : ", ";
        text += TomlQuoted(table[c].name);
    }
    return text;
}

// `lead`, then each choice's quoted name, `between` and its help, separated by "; ".
template <class Info>
std::string Help(std::string_view lead, std::span<const Info> table, std::string_view between) {
    std::string text(lead);
    for (std::size_t c = 0; c < table.size(); ++c) {
        if (c > 0)
            text += "; ";
        text += TomlQuoted(table[c].name) + std::string(between) + std::string(table[c].help);
    }
    return text + ".";
}

// The match is exact, so letter case and surrounding blanks count. The result refers to the
// table's own entry, not to a copy.
template <class Info>
const Info& Parse(std::span<const Info> table, std::string_view key, std::string_view text) {
    for (const Info& choice : table)
        if (choice.name == text)
            return choice;
    throw ExperimentError(std::string(key) + " must be " + Choices(table) + "; found " +
                          TomlQuoted(text));
}

}  // namespace

std::string_view LearningRuleName(LearningRule rule) { return LearningRuleOf(rule).name; }

LearningRule ParseLearningRule(std::string_view text) {
    return Parse(LearningRules(), "learning.rule", text).rule;
}

std::string_view LearningRuleChoices() {
    // Static because a view is returned: an ordinary local string would be gone by then, and the
    // parameter table keeps this view in its row.
    static const std::string choices = Choices(LearningRules());
    return choices;
}

std::string_view LearningRuleHelp() {
    static const std::string help = Help("How the weights learn: ", LearningRules(), " ");
    return help;
}

std::string_view TestMeasureName(TestMeasure measure) { return TestMeasureOf(measure).name; }

TestMeasure ParseTestMeasure(std::string_view text) {
    return Parse(TestMeasures(), "test.measure", text).measure;
}

std::string_view TestMeasureChoices() {
    static const std::string choices = Choices(TestMeasures());
    return choices;
}

std::string_view TestMeasureHelp() {
    static const std::string help =
        Help("What a pattern's test correlates with its blanked values: ", TestMeasures(), ", ");
    return help;
}

}  // namespace kelvane
