#pragma once
// Experiment values between Python and the parameter table: what a Python
// caller hands over becomes a typed ParameterValue, and a value read from an
// experiment becomes the Python object a caller expects.

#include <string>
#include <string_view>

#include <pybind11/pybind11.h>

#include "experiment/parameter_table.h"

namespace kelvane::python {

// The dotted key a name stands for: a dotted key as it is, or a keyword
// argument's spelling with the section's dot as an underscore
// ("learning_rate" -> "learning.rate"). Throws ExperimentError for a name that
// is no key.
std::string DottedKey(std::string_view name);

// int, float, str, a path, a sequence of numbers (a list, a tuple, a numpy
// array) or None (for target.pattern: draw the target) as the value of `info`.
// An object that stands for no value (bool, None for anything but the pattern)
// raises TypeError with the table's message ("KEY must be ALLOWED; found True");
// an int too large for any key raises ExperimentError (ValueError). Setting the
// value then checks it as a file's: a type the key never takes (a str for a
// number, a float for an integer) is a ParameterTypeError, which the module
// raises as TypeError, and the range is the table's.
ParameterValue ToParameterValue(const ParameterInfo& info, const pybind11::handle& value);

// int, float, str, or a tuple of floats (target.pattern; empty when drawn).
pybind11::object ToPython(const ParameterValue& value);

}  // namespace kelvane::python
