/*
 * Converts between a live run's state and the flat record that a network file keeps. SaveNetwork
 * copies out of a run; LoadNetworkInto, ResumePointOf and StartPointOf turn the record back into
 * what a run needs, and MismatchWith tells whether an experiment fits it. Scores and patterns both
 * lie end to end with the target first, so the number of names is the stride of the scores and the
 * number of units that of the patterns.
 */
#include "network_file/saved_network.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "results/pattern_names.h"

namespace kelvane {

std::span<const double> SavedNetwork::LatestScores() const {
    const auto count = patternNames.size();
    // With 3 patterns and blocks 0 to 2 there are 9 scores, and the span starts at index 6. Fewer
    // scores than names gives an empty span, as the unsigned subtraction below would wrap round.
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
    const int count = state.patterns.count();
    // The values come from the network's own TargetPattern, so a count of 0 also gives one stored
    // pattern.
    if (count <= 1) {
        // One pattern is the target, under the name its files have always had.
        saved.patternNames = {"target"};
        saved.patterns.assign(state.network.TargetPattern.begin(),
                              state.network.TargetPattern.end());
    } else {
        // Every pattern, in declaration order, under the names its experiment
        // gives them: drawn ones exist nowhere else, and a run continued without
        // them could not reach its own bits.
        try {
            // The names are found by parsing the experiment again. It must be
            // saved.experimentToml, because the parameter was moved from above.
            saved.patternNames =
                PatternNames(ParseExperiment(saved.experimentToml, "the run's experiment", {})
                                 .parameters.model);
        } catch (const ExperimentError& error) {
            throw std::invalid_argument(std::string("a network saved under an experiment that "
                                                    "cannot be read: ") +
                                        error.what());
        }
        // Names and values are matched by index alone, so a different count would put names on the
        // wrong patterns.
        if (static_cast<int>(saved.patternNames.size()) != count)
            throw std::invalid_argument("a network saved under an experiment of other patterns");
        saved.patterns.reserve(static_cast<std::size_t>(count) *
                               static_cast<std::size_t>(state.patterns.units()));
        // Pattern k lands at k * units, the place where MismatchWith looks for it.
        for (int k = 0; k < count; ++k) {
            const std::span<const double> values = state.patterns.pattern(k);
            saved.patterns.insert(saved.patterns.end(), values.begin(), values.end());
        }
    }
    saved.randomStream = random.save();
    saved.chart = chart;
    return saved;
}

void LoadNetworkInto(const SavedNetwork& saved, RunState& state) {
    const int units = saved.Units();
    // The size must be right before the copy below, which writes into TargetPattern without
    // checking its length.
    if (state.network.Units() != units)
        state.network.Resize(units);
    // Only the first pattern goes into the network; a run with several gets the full set through
    // PatternValuesOf.
    std::copy_n(saved.patterns.begin(), units, state.network.TargetPattern.begin());
    state.network.Activation = saved.activation;
    state.network.Weights = saved.weights;
    const std::span<const double> latest = saved.LatestScores();
    // The target's latest score, or 0 when the record holds too few scores for one block.
    state.accessibilityScore = latest.empty() ? 0.0 : latest.front();
    state.trialBlock = saved.block;
}

// The span views the record's own values, so the record must outlive it; ResumePointOf and
// StartPointOf copy them for that reason.
std::span<const double> PatternValuesOf(const SavedNetwork& saved) {
    // With several patterns the run takes them all from the file; one is the
    // network's target, which LoadNetworkInto puts in place.
    if (saved.Patterns() > 1)
        return saved.patterns;
    return {};
}

ResumePoint ResumePointOf(const SavedNetwork& saved) {
    ResumePoint point;
    point.seed = saved.seed;
    point.attempts = saved.attempts;
    point.block = saved.block;
    point.patterns = saved.Patterns();
    // A continued run takes over the scores of every block so far, where StartPointOf takes only
    // the latest.
    point.scores = saved.scores;
    const std::span<const double> values = PatternValuesOf(saved);
    point.patternValues.assign(values.begin(), values.end());
    return point;
}

StartPoint StartPointOf(const SavedNetwork& saved) {
    // A scratch state, so that the network comes out just as LoadNetworkInto gives it to a run.
    // Only the network is moved out; the block number and score set beside it are dropped.
    RunState state;
    LoadNetworkInto(saved, state);
    StartPoint start;
    start.network = std::move(state.network);
    const std::span<const double> latest = saved.LatestScores();
    start.scores.assign(latest.begin(), latest.end());
    const std::span<const double> values = PatternValuesOf(saved);
    start.patternValues.assign(values.begin(), values.end());
    return start;
}

std::string MismatchWith(const SavedNetwork& saved, const RunParameters& params) {
    if (params.model.units != saved.Units())
        return "the network has " + std::to_string(saved.Units()) + " units, the experiment " +
               std::to_string(params.model.units);
    const auto& target = params.model.targetPattern;
    // An empty target means that the experiment fixes none, so any stored target fits.
    if (!target.empty() && !std::equal(target.begin(), target.end(), saved.patterns.begin()))
        return "the experiment's target pattern is not the network's";
    if (params.model.patternCount() != saved.Patterns())
        return "the network has " + std::to_string(saved.Patterns()) +
               (saved.Patterns() == 1 ? " pattern" : " patterns") + ", the experiment " +
               std::to_string(params.model.patternCount());
    // A single pattern's name is not compared, only its values above.
    if (saved.Patterns() > 1) {
        const std::vector<std::string> names = PatternNames(params.model);
        const auto units = static_cast<std::size_t>(saved.Units());
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (names[k] != saved.patternNames[k])
                return "the network's pattern " + std::to_string(k + 1) + " is \"" +
                       saved.patternNames[k] + "\", the experiment's \"" + names[k] + "\"";
            // The sizes are compared before std::equal, which reads as many stored values as were
            // given. With 20 units, pattern k = 2 is compared from index 40. A pattern without
            // given values is matched by name alone.
            const std::vector<double>& given = params.model.patterns[k].values;
            if (!given.empty() &&
                (given.size() != units ||
                 !std::equal(given.begin(), given.end(), saved.patterns.begin() +
                                                             static_cast<std::ptrdiff_t>(k * units))))
                return "the experiment's pattern \"" + names[k] + "\" is not the network's";
        }
    }
    return "";
}

}  // namespace kelvane
