#include "fit/fit_bootstrap.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kelvane {

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const double position = p * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double share = position - static_cast<double>(below);
    return values[below] + share * (values[above] - values[below]);
}

BootstrapResult BootstrapFit(const FitSettings& settings, const FitResult& best, int replicates,
                             const FitKeepGoing& keepGoing) {
    const FitProblem& problem = settings.problem;
    const FitEvaluation& fit = best.bestEvaluation;
    // The fitted values and the residuals in units of each point's sem (or
    // plain where the data have none), in the order of the data.
    std::vector<double> fitted;
    std::vector<double> residuals;
    for (std::size_t c = 0; c < problem.data.conditions.size(); ++c) {
        for (const ObservedPoint& point : problem.data.conditions[c].points) {
            const BlockStatistics& row = fit.row(c, point);
            const double value = fit.a * row.mean.value_or(0.0) + fit.b;
            const double scale = point.sem > 0.0 ? point.sem : 1.0;
            fitted.push_back(value);
            residuals.push_back((point.mean - value) / scale);
        }
    }
    BootstrapResult result;
    for (int k = 1; k <= replicates; ++k) {
        // std::mt19937_64's sequence is fixed by the C++ standard; the index is
        // taken by its own modulo, not a library distribution, so that every
        // build draws the same residuals. The bias of the modulo is below 1e-15.
        std::mt19937_64 generator((static_cast<std::uint64_t>(problem.seed) << 32U) |
                                  static_cast<std::uint32_t>(k));
        FitSettings again = settings;
        std::size_t i = 0;
        for (FitCondition& condition : again.problem.data.conditions) {
            for (ObservedPoint& point : condition.points) {
                const double scale = point.sem > 0.0 ? point.sem : 1.0;
                point.mean = fitted[i] + scale * residuals[generator() % residuals.size()];
                ++i;
            }
        }
        again.problem.seed =
            static_cast<std::uint32_t>(problem.seed + static_cast<std::uint64_t>(k) * problem.runs);
        result.replicates.push_back(RunFit(again, {}, keepGoing).best);
    }
    for (std::size_t p = 0; p < problem.free.size(); ++p) {
        std::vector<double> values;
        values.reserve(result.replicates.size());
        for (const std::vector<double>& replicate : result.replicates)
            values.push_back(replicate[p]);
        if (!values.empty())
            result.intervals.push_back({Percentile(values, 0.025), Percentile(values, 0.975)});
    }
    return result;
}

}  // namespace kelvane
