#pragma once
// The words an experiment names the learning rule and the test measure by, what
// each key allows and its help: all from the model's tables (model/learning_rules.h,
// model/test_measures.h), so that a rule or a measure added there is known here.

#include <string_view>

#include "model/learning_rules.h"
#include "model/test_measures.h"

namespace kelvane {

std::string_view LearningRuleName(LearningRule rule);
// Throws ExperimentError naming learning.rule for any other word.
LearningRule ParseLearningRule(std::string_view text);
// What learning.rule allows: "\"delta\" or \"hebbian\"".
std::string_view LearningRuleChoices();
// learning.rule's help: every rule's quoted name and help.
std::string_view LearningRuleHelp();

std::string_view TestMeasureName(TestMeasure measure);
// Throws ExperimentError naming test.measure for any other word.
TestMeasure ParseTestMeasure(std::string_view text);
// What test.measure allows: "\"completion\" or \"settled\"".
std::string_view TestMeasureChoices();
// test.measure's help: every measure's quoted name and help.
std::string_view TestMeasureHelp();

}  // namespace kelvane
