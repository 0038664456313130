#pragma once
// The one kind of error an experiment file, a --set or a parameter call raises:
// its message is a whole line for a person, naming where (file:line:column, or
// --set), the key, what is allowed and what was found.

#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvane {

class ExperimentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of a type its key never takes (text for a number, a real for a
// count), as against one of the right type out of range: callers with types of
// their own, as Python has, tell the two apart.
class ParameterTypeError : public ExperimentError {
public:
    using ExperimentError::ExperimentError;
};

// The same problem, placed: "PLACE: MESSAGE" (the message alone when PLACE is empty).
inline ExperimentError PlacedError(std::string_view place, const std::exception& problem) {
    if (place.empty())
        return ExperimentError(problem.what());
    std::string message(place);
    message += ": ";
    message += problem.what();
    return ExperimentError(message);
}

}  // namespace kelvane
