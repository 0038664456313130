#include "run/run_resume.h"

#include <stdexcept>

#include "run/run_schedule.h"

namespace kelvane {

RunEnding ResumeToEnd(RunState& state, const RunParameters& params, UniformSource& random,
                      const ResumePoint& point, RunEvents& events) {
    const auto patterns = static_cast<std::size_t>(point.patterns);
    if (state.network.Units() != params.model.units || point.patterns < 1 || point.block < 0 ||
        point.block > params.schedule.blocks ||
        point.scores.size() != (static_cast<std::size_t>(point.block) + 1) * patterns)
        throw std::invalid_argument("a run resumed from a point that does not fit its experiment");
    // The slots are drawn afresh in every block; only their count must be the experiment's.
    state.targetSlots.flags.assign(static_cast<std::size_t>(params.schedule.presentations), 0);
    state.accessibilityScore = point.scores.back();
    state.trialBlock = point.block;
    state.presentationIndex = point.block == 0 ? 0 : params.schedule.presentations;
    events.NetworkResumed(point.seed, point.attempts, point.block, point.patterns, point.scores,
                          state.network);
    return EndingOf([&] { RunBlocksFrom(state, params, random, point.block + 1, events); }, state,
                    events);
}

RunEnding StartFromToEnd(RunState& state, const RunParameters& params, UniformSource& random,
                         std::uint32_t seed, std::span<const double> scores, RunEvents& events) {
    random.reseed(seed);
    ResumePoint point;
    point.seed = seed;
    point.patterns = static_cast<int>(scores.size());
    point.scores.assign(scores.begin(), scores.end());
    return ResumeToEnd(state, params, random, point, events);
}

}  // namespace kelvane
