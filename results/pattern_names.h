#pragma once
// The names the results files give an experiment's patterns.

#include <string>
#include <vector>

#include "model/model_parameters.h"

namespace kelvane {

// The patterns' names in declaration order; "target" for the one pattern of
// an experiment that declares none.
std::vector<std::string> PatternNames(const ModelParameters& model);

}  // namespace kelvane
