#include "network_file/run_from_network.h"

#include <span>

#include "run/run_resume.h"

namespace kelvane {

RunEnding RunFromSavedNetwork(const SavedNetwork& from, FromNetwork how, RunState& state,
                              const RunParameters& params, RandomSource& random, std::uint32_t seed,
                              RunEvents& events, NetworkKeeper* keeper) {
    LoadNetworkInto(from, state);
    if (how == FromNetwork::resume) {
        random.restore(from.randomStream);
        // The chart goes on from the saved run's last two blocks.
        if (keeper != nullptr)
            keeper->setChart(from.chart);
        return ResumeToEnd(state, params, random, ResumePointOf(from), events);
    }
    // A new run's chart begins at the network's latest score, as after a
    // preparation that accepted it.
    const std::span<const double> latest = from.LatestScores();
    if (keeper != nullptr)
        keeper->setChart(ChartHistory{0.0, latest.front()});
    return StartFromToEnd(state, params, random, seed, latest, events, PatternValuesOf(from));
}

}  // namespace kelvane
