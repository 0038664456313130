#pragma once
// The words an experiment names the learning rule and the test measure by.

#include <string_view>

#include "model/pattern_definitions.h"

namespace kelvane {

std::string_view LearningRuleName(LearningRule rule);
// Throws ExperimentError naming learning.rule for any other word.
LearningRule ParseLearningRule(std::string_view text);

std::string_view TestMeasureName(TestMeasure measure);
// Throws ExperimentError naming test.measure for any other word.
TestMeasure ParseTestMeasure(std::string_view text);

}  // namespace kelvane
