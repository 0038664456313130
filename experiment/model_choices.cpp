#include "experiment/model_choices.h"

#include <string>

#include "experiment/experiment_error.h"
#include "experiment/value_text.h"

namespace kelvane {

std::string_view LearningRuleName(LearningRule rule) {
    return rule == LearningRule::hebbian ? "hebbian" : "delta";
}

LearningRule ParseLearningRule(std::string_view text) {
    if (text == "delta")
        return LearningRule::delta;
    if (text == "hebbian")
        return LearningRule::hebbian;
    throw ExperimentError("learning.rule must be \"delta\" or \"hebbian\"; found " +
                          TomlQuoted(std::string(text)));
}

std::string_view TestMeasureName(TestMeasure measure) {
    return measure == TestMeasure::settled ? "settled" : "completion";
}

TestMeasure ParseTestMeasure(std::string_view text) {
    if (text == "completion")
        return TestMeasure::completion;
    if (text == "settled")
        return TestMeasure::settled;
    throw ExperimentError("test.measure must be \"completion\" or \"settled\"; found " +
                          TomlQuoted(std::string(text)));
}

}  // namespace kelvane
