/*
 * Builds one experiment by changing fields of a default one and another by parsing TOML text, then
 * pairs them with seeds and blocks in a table of stops.
 */
#include "tests/support/small_experiments.h"

#include "experiment/experiment_file.h"

namespace kelvane::testing {

Experiment ShortExperiment() {
    Experiment experiment;
    experiment.name = "Short";
    RunParameters& params = experiment.parameters;
    params.model.units = 17;
    params.schedule.blocks = 12;
    params.schedule.targetBlocks = {{6, 8}};
    params.schedule.chartFrom = 2;
    return experiment;
}

// The phases cover blocks 1 to 5 and 6 to 9, so a stop in block 5 ends the first phase and one in
// block 7 lies inside the second.
Experiment TwoPhases() {
    return ParseExperiment(R"(name = "Two phases"
[network]
units = 16
[schedule]
presentations = 12
[display]
chart_from = 1
[[segment]]
name = "A"
units = 8
[[segment]]
name = "B"
units = 8
[[pattern]]
name = "AB"
parts = ["A", "B"]
blanked = "9-16"
[[pattern]]
name = "free"
[[phase]]
blocks = 5
show = ["AB"]
times = 3
[[phase]]
blocks = 4
show = ["free"]
times = 5
)",
                           "two-phases.toml", {});
}

std::span<const StopPoint> StopPoints() {
    // Static because the returned span only points at the array.
    static const StopPoint points[] = {
        {"the first block", ShortExperiment, 21, 1},
        {"a block with the target", ShortExperiment, 22, 7},
        {"the block before the last", ShortExperiment, 23, 11},
        {"two patterns, at the end of a phase", TwoPhases, 5, 5},
        {"two patterns, within the second phase", TwoPhases, 6, 7},
    };
    return points;
}

}  // namespace kelvane::testing
