#include "network_file/saved_network.h"

#include <algorithm>
#include <utility>

namespace kelvane {

std::span<const double> SavedNetwork::LatestScores() const {
    const auto count = patternNames.size();
    if (scores.size() < count)
        return {};
    return std::span<const double>(scores).subspan(scores.size() - count);
}

SavedNetwork SaveNetwork(const RunState& state, const RandomSource& random,
                         const ChartHistory& chart, std::string experimentToml,
                         std::string programVersion, std::uint32_t seed, int attempts, int block,
                         bool complete, std::span<const double> scores) {
    SavedNetwork saved;
    saved.programVersion = std::move(programVersion);
    saved.experimentToml = std::move(experimentToml);
    saved.seed = seed;
    saved.attempts = attempts;
    saved.block = block;
    saved.complete = complete;
    saved.scores.assign(scores.begin(), scores.end());
    saved.activation = state.network.Activation;
    saved.weights = state.network.Weights;
    // The model holds one stored pattern today, the target.
    saved.patternNames = {"target"};
    saved.patterns.assign(state.network.TargetPattern.begin(), state.network.TargetPattern.end());
    saved.randomStream = random.save();
    saved.chart = chart;
    return saved;
}

void LoadNetworkInto(const SavedNetwork& saved, RunState& state) {
    const int units = saved.Units();
    if (state.network.Units() != units)
        state.network.Resize(units);
    std::copy_n(saved.patterns.begin(), units, state.network.TargetPattern.begin());
    state.network.Activation = saved.activation;
    state.network.Weights = saved.weights;
    const std::span<const double> latest = saved.LatestScores();
    state.accessibilityScore = latest.empty() ? 0.0 : latest.front();
    state.trialBlock = saved.block;
}

ResumePoint ResumePointOf(const SavedNetwork& saved) {
    ResumePoint point;
    point.seed = saved.seed;
    point.attempts = saved.attempts;
    point.block = saved.block;
    point.patterns = saved.Patterns();
    point.scores = saved.scores;
    return point;
}

std::string MismatchWith(const SavedNetwork& saved, const RunParameters& params) {
    if (params.model.units != saved.Units())
        return "the network has " + std::to_string(saved.Units()) + " units, the experiment " +
               std::to_string(params.model.units);
    const auto& target = params.model.targetPattern;
    if (!target.empty() && !std::equal(target.begin(), target.end(), saved.patterns.begin()))
        return "the experiment's target pattern is not the network's";
    return "";
}

}  // namespace kelvane
