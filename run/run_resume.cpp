#include "run/run_resume.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "run/run_schedule.h"

namespace kelvane {

namespace {

// Puts the point's scores, patterns and place in the schedule into a state
// that holds the point's network, after checking the point fits the experiment.
void PlaceAtPoint(RunState& state, const RunParameters& params, const ResumePoint& point) {
    const auto patterns = static_cast<std::size_t>(point.patterns);
    if (state.network.Units() != params.model.units || point.patterns < 1 || point.block < 0 ||
        point.block > params.schedule.totalBlocks() ||
        point.scores.size() != (static_cast<std::size_t>(point.block) + 1) * patterns)
        throw std::invalid_argument("a run resumed from a point that does not fit its experiment");
    // The slots are drawn afresh in every block and the scores are the point's;
    // the store takes the kept network's target as its first pattern.
    SizeRunState(state, params);
    if (state.patterns.count() != point.patterns)
        throw std::invalid_argument("a run resumed with other patterns than its experiment's");
    if (point.patternValues.empty()) {
        state.patterns.SetPattern(0, state.network.TargetPattern);
    } else {
        // Drawn patterns besides the target exist nowhere else: the run needs
        // the values it drew to continue to its own bits.
        const auto units = static_cast<std::size_t>(params.model.units);
        if (point.patternValues.size() != patterns * units)
            throw std::invalid_argument("a run resumed with pattern values of another size");
        for (std::size_t k = 0; k < patterns; ++k)
            state.patterns.SetPattern(
                static_cast<int>(k),
                std::span<const double>(point.patternValues).subspan(k * units, units));
    }
    std::copy(point.scores.end() - static_cast<std::ptrdiff_t>(patterns), point.scores.end(),
              state.scores.begin());
    state.accessibilityScore = state.scores.front();
    state.trialBlock = point.block;
    state.presentationIndex = point.block == 0 ? 0 : params.schedule.presentations;
}

// Tells where the run stands and runs its blocks after the point's.
RunEnding RunOnFrom(RunState& state, const RunParameters& params, UniformSource& random,
                    const ResumePoint& point, RunEvents& events) {
    events.NetworkResumed(point.seed, point.attempts, point.block, point.patterns, point.scores,
                          state.network);
    return EndingOf([&] { RunBlocksFrom(state, params, random, point.block + 1, events); }, state,
                    events);
}

}  // namespace

RunEnding ResumeToEnd(RunState& state, const RunParameters& params, UniformSource& random,
                      const ResumePoint& point, RunEvents& events) {
    PlaceAtPoint(state, params, point);
    return RunOnFrom(state, params, random, point, events);
}

ResumePoint SetUpStartFrom(RunState& state, const RunParameters& params, UniformSource& random,
                           std::uint32_t seed, std::span<const double> scores,
                           std::span<const double> patternValues) {
    random.reseed(seed);
    ResumePoint point;
    point.seed = seed;
    point.patterns = static_cast<int>(scores.size());
    point.scores.assign(scores.begin(), scores.end());
    point.patternValues.assign(patternValues.begin(), patternValues.end());
    PlaceAtPoint(state, params, point);
    return point;
}

RunEnding StartFromToEnd(RunState& state, const RunParameters& params, UniformSource& random,
                         std::uint32_t seed, std::span<const double> scores, RunEvents& events,
                         std::span<const double> patternValues) {
    const ResumePoint point = SetUpStartFrom(state, params, random, seed, scores, patternValues);
    return RunOnFrom(state, params, random, point, events);
}

}  // namespace kelvane
