#pragma once
// A small experiment and observed values made by the model itself, so that a
// fit's right answer is known.

#include <string>
#include <string_view>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/experiment_file.h"
#include "experiment/parameter_values.h"
#include "fit/fit_objective.h"
#include "results/number_text.h"
#include "results/pattern_names.h"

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

// Two patterns on the small network: A is learnt in blocks 1-3, B in blocks
// 4-6, then six blocks of random inputs make both fade.
inline Experiment TwoPatternExperiment() {
    constexpr std::string_view kToml = R"(name = "two patterns"
[network]
units = 16
[test]
blanked_units = 3
[schedule]
presentations = 10
[[pattern]]
name = "A"
[[pattern]]
name = "B"
[[phase]]
blocks = 3
show = ["A"]
times = 5
[[phase]]
blocks = 3
show = ["B"]
times = 5
[[phase]]
blocks = 6
)";
    return ParseExperiment(kToml, "two-patterns.toml", ".");
}

// The model's mean scores of blocks `from`..`to` of every pattern of
// `experiment`, run `runs` times from `seed`: [pattern][block - from].
inline std::vector<std::vector<double>> ModelMeans(const Experiment& experiment, std::uint64_t runs,
                                                   std::uint32_t seed, int from, int to) {
    FitProblem problem;
    problem.data.conditions.push_back({{}, experiment, {}, {}});
    for (int block = from; block <= to; ++block)
        problem.data.conditions[0].points.push_back({block, 0.0, 0.0, 0});
    problem.runs = runs;
    problem.seed = seed;
    problem.threads = 2;
    const FitEvaluation evaluation = EvaluateFit(problem, {});
    std::vector<std::vector<double>> means;
    for (const std::vector<BlockStatistics>& rows : evaluation.summaries[0]) {
        means.emplace_back();
        for (int block = from; block <= to; ++block)
            means.back().push_back(*rows[static_cast<std::size_t>(block)].mean);
    }
    return means;
}

// The CSV of the model's own means of blocks `from`..`to` for `experiment`
// run `runs` times from `seed`, each mean as a·score + b.
inline std::string ModelData(const Experiment& experiment, std::uint64_t runs, std::uint32_t seed,
                             int from, int to, double a = 1.0, double b = 0.0) {
    const std::vector<double> means = ModelMeans(experiment, runs, seed, from, to).front();
    std::string csv = "block,mean\n";
    for (int block = from; block <= to; ++block) {
        AppendInteger(csv, static_cast<std::uint64_t>(block));
        csv += ',';
        AppendDouble(csv, a * means[static_cast<std::size_t>(block - from)] + b);
        csv += '\n';
    }
    return csv;
}

// The same with a pattern column: a row per block and pattern.
inline std::string PatternModelData(const Experiment& experiment, std::uint64_t runs,
                                    std::uint32_t seed, int from, int to) {
    const std::vector<std::vector<double>> means = ModelMeans(experiment, runs, seed, from, to);
    const std::vector<std::string> names = PatternNames(experiment.parameters.model);
    std::string csv = "block,pattern,mean\n";
    for (int block = from; block <= to; ++block) {
        for (std::size_t p = 0; p < names.size(); ++p) {
            AppendInteger(csv, static_cast<std::uint64_t>(block));
            csv += ',' + names[p] + ',';
            AppendDouble(csv, means[p][static_cast<std::size_t>(block - from)]);
            csv += '\n';
        }
    }
    return csv;
}

}  // namespace kelvane::testing
