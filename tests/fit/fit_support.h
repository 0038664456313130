#pragma once
// A small experiment and observed values made by the model itself, so that a
// fit's right answer is known.

#include <string>

#include "experiment/experiment.h"
#include "experiment/parameter_values.h"
#include "fit/fit_objective.h"
#include "results/number_text.h"

namespace kelvane::testing {

// Few units and blocks, so that a fit's evaluations take milliseconds; the
// target blocks early, so that the later blocks show forgetting.
inline Experiment SmallExperiment() {
    Experiment experiment;
    ApplySettings(experiment, {"network.units=16", "test.blanked_units=3", "schedule.blocks=12",
                               "schedule.presentations=10", "schedule.target_presentations=5",
                               "schedule.target_blocks=2-4", "display.chart_from=1"});
    ValidateExperiment(experiment, "--set");
    return experiment;
}

// The CSV of the model's own means of blocks `from`..`to` for `experiment`
// run `runs` times from `seed`, each mean as a·score + b.
inline std::string ModelData(const Experiment& experiment, std::uint64_t runs, std::uint32_t seed,
                             int from, int to, double a = 1.0, double b = 0.0) {
    FitProblem problem;
    problem.data.conditions.push_back({{}, experiment, {}});
    for (int block = from; block <= to; ++block)
        problem.data.conditions[0].points.push_back({block, 0.0, 0.0});
    problem.runs = runs;
    problem.seed = seed;
    problem.threads = 2;
    const FitEvaluation evaluation = EvaluateFit(problem, {});
    std::string csv = "block,mean\n";
    for (int block = from; block <= to; ++block) {
        AppendInteger(csv, static_cast<std::uint64_t>(block));
        csv += ',';
        AppendDouble(csv, a * *evaluation.summaries[0][static_cast<std::size_t>(block)].mean + b);
        csv += '\n';
    }
    return csv;
}

}  // namespace kelvane::testing
