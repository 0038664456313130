#pragma once
// The default experiment's parameters, for tests of the classic model.

#include "model/model_parameters.h"
#include "run/run_parameters.h"

namespace kelvane::testing {

inline const ModelParameters kDefaultModel{};
inline const RunParameters kDefaultRun{};

}  // namespace kelvane::testing

namespace kelvane {
using testing::kDefaultModel;
using testing::kDefaultRun;
}  // namespace kelvane
