/*
 * Turns the text of one --free option into a key with a search range, and writes such a range back
 * as text. Parsing runs from the key to the colon-separated numbers to the order of the range, and
 * a step that fails throws FitInputError quoting the whole option, so later steps can build on
 * what earlier ones settled. The experiment is only copied, to ask whether the key takes both ends
 * of the range.
 */
#include "fit/free_parameter.h"

#include <array>
#include <vector>

#include "experiment/experiment_error.h"
#include "experiment/number_reading.h"
#include "experiment/parameter_table.h"
#include "experiment/parameter_values.h"
#include "experiment/value_text.h"
#include "fit/fit_input_error.h"

namespace kelvane {

namespace {

// Empty parts are kept, so "0.1:" gives "0.1" and "", and an empty text gives one empty part. The
// caller can therefore count the parts and still name the one that is wrong.
std::vector<std::string_view> SplitColons(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t colon = text.find(':', from);
        parts.push_back(text.substr(from, colon == std::string_view::npos ? colon : colon - from));
        if (colon == std::string_view::npos)
            return parts;
        from = colon + 1;
    }
}

// Whether the key takes `value`, by setting it on a copy: the same check as
// the experiment file and --set, so the allowed values are said in one place.
void CheckAllowed(const Experiment& experiment, std::string_view whole, std::string_view what,
                  const std::string& key, double value) {
    Experiment copy = experiment;
    try {
        SetParameterValue(copy, key, value);
    } catch (const ExperimentError& error) {
        throw FitInputError("--free " + std::string(whole) + ": " + std::string(what) + " " +
                            ShortestText(value) + " is not an allowed value: " + error.what());
    }
}

}  // namespace

FreeParameter ParseFreeParameter(std::string_view text, const Experiment& experiment) {
    const std::string whole(text);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0)
        throw FitInputError("--free " + whole + ": expected KEY=LOW:HIGH or KEY=LOW:HIGH:START");
    FreeParameter free;
    free.key = std::string(text.substr(0, equals));
    const ParameterInfo* info = FindParameter(free.key);
    if (info == nullptr)
        throw FitInputError("--free " + whole + ": " + UnknownKeyMessage(free.key));
    if (info->type != ParameterType::Real)
        throw FitInputError("--free " + whole + ": " + free.key +
                            " is not real-valued; a fit varies real-valued keys only");
    const std::vector<std::string_view> parts = SplitColons(text.substr(equals + 1));
    // Two or three parts from here on: the name lookup by index below stays in range, and
    // numbers[0] and numbers[1] exist.
    if (parts.size() < 2 || parts.size() > 3)
        throw FitInputError("--free " + whole + ": expected KEY=LOW:HIGH or KEY=LOW:HIGH:START");
    static constexpr std::array<std::string_view, 3> kNames = {"LOW", "HIGH", "START"};
    std::vector<double> numbers;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::optional<double> value = ReadFiniteNumber(parts[i]);
        if (!value) {
            std::string message = "--free " + whole + ": ";
            message += kNames.at(i);
            message += " must be a finite number; found '";
            message += parts[i];
            message += "'";
            throw FitInputError(message);
        }
        numbers.push_back(*value);
    }
    free.low = numbers[0];
    free.high = numbers[1];
    // Equal ends are refused too: 0.1:0.1 leaves nothing to search.
    if (!(free.low < free.high))
        throw FitInputError("--free " + whole + ": LOW must be below HIGH");
    CheckAllowed(experiment, whole, "LOW", free.key, free.low);
    CheckAllowed(experiment, whole, "HIGH", free.key, free.high);
    // START may equal either end. With two numbers free.start stays absent and startValue() takes
    // the middle: 0.01:0.2 starts at 0.105.
    if (numbers.size() == 3) {
        if (numbers[2] < free.low || numbers[2] > free.high)
            throw FitInputError("--free " + whole + ": START must lie from LOW to HIGH");
        free.start = numbers[2];
    }
    return free;
}

// START is written only if it was given, so a default middle does not turn into an explicit one.
std::string FreeParameterText(const FreeParameter& free) {
    std::string text = free.key;
    text += '=';
    text += ShortestText(free.low);
    text += ':';
    text += ShortestText(free.high);
    if (free.start) {
        text += ':';
        text += ShortestText(*free.start);
    }
    return text;
}

}  // namespace kelvane
