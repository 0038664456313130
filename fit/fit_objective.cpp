/*
 * Turns one candidate's free values into the single number a search minimises. EvaluateFit sets
 * the values in a copy of each condition's experiment, runs them all as one batch, and gathers the
 * records into one summary per condition. It then pairs each observed point with its block's mean,
 * solves the link if one is asked for, and sums the weighted squared residuals. Conditions keep
 * one index throughout: experiments, plan, summaries and lost counts are all read by it.
 */
#include "fit/fit_objective.h"

#include "experiment/parameter_values.h"
#include "results/ordered_runs.h"
#include "results/pattern_names.h"

namespace kelvane {

std::string_view FitLinkName(FitLink link) { return link == FitLink::Linear ? "linear" : "none"; }

// Centring on the weighted means leaves only the slope to solve, and the intercept follows from
// it. With equal weights, x = 1, 2, 3 and y = 3, 5, 7 the means are 2 and 5, sxx = 2 and sxy = 4,
// so a = 2 and b = 1. The weights must sum to more than zero, and the three spans must be of equal
// length.
LinkCoefficients SolveLinearLink(std::span<const double> x, std::span<const double> y,
                                 std::span<const double> weights) {
    double sumW = 0.0;
    double sumWX = 0.0;
    double sumWY = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sumW += weights[i];
        sumWX += weights[i] * x[i];
        sumWY += weights[i] * y[i];
    }
    const double meanX = sumWX / sumW;
    const double meanY = sumWY / sumW;
    double sxx = 0.0;
    double sxy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double dx = x[i] - meanX;
        sxx += weights[i] * dx * dx;
        sxy += weights[i] * dx * (y[i] - meanY);
    }
    LinkCoefficients link;
    link.a = sxx > 0.0 ? sxy / sxx : 0.0;
    link.b = meanY - link.a * meanX;
    return link;
}

std::vector<Experiment> CandidateExperiments(const FitProblem& problem,
                                             std::span<const double> values) {
    std::vector<Experiment> experiments;
    for (const FitCondition& condition : problem.data.conditions) {
        // A copy, so that the problem's own conditions stay unchanged for the next candidate.
        Experiment experiment = condition.experiment;
        for (std::size_t i = 0; i < problem.free.size(); ++i)
            SetParameterValue(experiment, problem.free[i].key, values[i]);
        experiments.push_back(std::move(experiment));
    }
    return experiments;
}

FitEvaluation EvaluateFit(const FitProblem& problem, std::span<const double> values,
                          const FitKeepGoing& keepGoing) {
    const std::vector<Experiment> experiments = CandidateExperiments(problem, values);
    BatchPlan plan;
    plan.runs = problem.runs;
    plan.firstSeed = problem.seed;
    plan.threads = problem.threads;
    std::vector<BlockSummary> summaries;
    std::vector<std::uint64_t> lost(experiments.size(), 0);
    for (const Experiment& experiment : experiments) {
        plan.conditions.push_back(experiment.parameters);
        summaries.emplace_back(experiment.parameters.schedule,
                               PatternNames(experiment.parameters.model));
    }
    const bool finished = RunInOrder(
        plan,
        [&](const RunRecord& record) {
            summaries[record.condition].add(record);
            if (!record.completed())
                ++lost[record.condition];
        },
        [&] { return !keepGoing || keepGoing(); });
    // Leaves before a summary is read, so a partly run batch never yields an objective. An empty
    // keepGoing counts as a yes.
    if (!finished)
        throw FitStopped{};

    FitEvaluation evaluation;
    std::uint64_t lostRuns = 0;
    bool mostlyLost = false;
    for (std::size_t c = 0; c < experiments.size(); ++c) {
        std::vector<std::vector<BlockStatistics>> patterns;
        patterns.reserve(summaries[c].patterns());
        for (std::size_t p = 0; p < summaries[c].patterns(); ++p)
            patterns.push_back(summaries[c].patternRows(p));
        evaluation.summaries.push_back(std::move(patterns));
        lostRuns += lost[c];
        // Doubled instead of halving the runs, which keeps odd counts exact: of 100 runs 50 lost
        // still pass and 51 do not, of 5 runs 3 are too many. One such condition is enough.
        mostlyLost = mostlyLost || 2 * lost[c] > problem.runs;
    }
    evaluation.lostShare =
        static_cast<double>(lostRuns) / static_cast<double>(problem.runs * experiments.size());

    std::vector<double> model;
    std::vector<double> observed;
    std::vector<double> weights;
    for (std::size_t c = 0; c < experiments.size(); ++c) {
        for (const ObservedPoint& point : problem.data.conditions[c].points) {
            const BlockStatistics& row = evaluation.row(c, point);
            if (!row.mean) {
                mostlyLost = true;
                // Ends this condition's points only; the lists are then incomplete, but the
                // penalty below returns before they are used.
                break;
            }
            model.push_back(*row.mean);
            observed.push_back(point.mean);
            weights.push_back(point.sem > 0.0 ? 1.0 / (point.sem * point.sem) : 1.0);
        }
    }
    if (mostlyLost) {
        evaluation.penalised = true;
        // A lost share of 0.6 gives 1.6e30, so of two penalised candidates the one that lost fewer
        // runs ranks better. The summaries are already filled, while a and b keep 1 and 0.
        evaluation.objective = kFaultPenalty * (1.0 + evaluation.lostShare);
        return evaluation;
    }
    if (problem.link == FitLink::Linear) {
        const LinkCoefficients link = SolveLinearLink(model, observed, weights);
        evaluation.a = link.a;
        evaluation.b = link.b;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < model.size(); ++i) {
        // Without a link a = 1 and b = 0, so the same line compares the plain score.
        const double residual = observed[i] - (evaluation.a * model[i] + evaluation.b);
        sum += weights[i] * residual * residual;
    }
    evaluation.objective = sum;
    return evaluation;
}

}  // namespace kelvane
