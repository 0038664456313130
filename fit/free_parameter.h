#pragma once
// A parameter the fit varies: a real-valued key of the experiment with the
// range it is searched in, "learning.rate=0.01:0.2", and optionally where the
// search starts, "learning.rate=0.01:0.2:0.05".

#include <optional>
#include <string>
#include <string_view>

#include "experiment/experiment.h"

namespace kelvane {

struct FreeParameter {
    std::string key;
    double low = 0.0;
    double high = 0.0;
    // Absent: the middle of the range.
    std::optional<double> start;

    double startValue() const { return start.value_or(low + (high - low) / 2.0); }
};

// Reads "KEY=LOW:HIGH[:START]". The key must be a real-valued key of the
// experiment, LOW < HIGH, both allowed values of the key (checked on a copy of
// `experiment`), and START within them. Throws FitInputError starting "--free".
FreeParameter ParseFreeParameter(std::string_view text, const Experiment& experiment);

// "KEY=LOW:HIGH[:START]" with the numbers in their shortest exact form.
std::string FreeParameterText(const FreeParameter& free);

}  // namespace kelvane
