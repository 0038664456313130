#pragma once
// The default experiment's parameters, for tests of the classic model.

#include "model/model_parameters.h"
#include "run/run_parameters.h"

namespace kelvane::testing {

inline const ModelParameters kDefaultModel{};
inline const RunParameters kDefaultRun{};

// The default run with three patterns drawn by the run: the first two shown in
// the first phase, the last one in a phase of its own.
inline RunParameters ThreePatternRun() {
    RunParameters params = kDefaultRun;
    params.model.patterns = {
        {.name = "first", .parts = {}, .values = {}, .blanked = {}},
        {.name = "second", .parts = {}, .values = {}, .blanked = {20, 21, 22, 30, 39}},
        {.name = "third", .parts = {}, .values = {}, .blanked = {1, 3, 5, 7}}};
    params.schedule.phases = {{.name = "", .blocks = 6, .show = {0, 1}, .times = 5},
                              {.name = "", .blocks = 4, .show = {2}, .times = 10}};
    params.schedule.blocks = params.schedule.totalBlocks();
    return params;
}

}  // namespace kelvane::testing

namespace kelvane {
using testing::kDefaultModel;
using testing::kDefaultRun;
using testing::ThreePatternRun;
}  // namespace kelvane
