#pragma once
// A run from a saved network, the one way every front end makes it: a new run
// that starts from the network instead of preparing one, or the saved run
// itself continued from where the file left it. The network goes into the
// run's state, the stream is restored when the run continues, and a keeper
// begins with the chart the run begins with, so that the networks it keeps are
// those of the run made in one piece.

#include <cstdint>

#include "model/random_source.h"
#include "network_file/network_keeper.h"
#include "network_file/saved_network.h"
#include "run/run_ending.h"
#include "run/run_events.h"
#include "run/run_parameters.h"
#include "run/run_state.h"

namespace kelvane {

enum class FromNetwork {
    // A new run of its own seed, from the network and its latest scores (StartFromToEnd).
    start,
    // The saved run goes on with its own seed and random stream (ResumeToEnd).
    resume,
};

// Makes the run of `params` from `from` on `state` and `random`, telling
// `events`, and says how it ended as RunToEnd does. `seed` is the new run's
// (unused when resuming: the saved run keeps its own). `keeper`, when one of
// the listeners is a NetworkKeeper, is given the chart the run begins with.
// The experiment must fit the network (MismatchWith).
RunEnding RunFromSavedNetwork(const SavedNetwork& from, FromNetwork how, RunState& state,
                              const RunParameters& params, RandomSource& random, std::uint32_t seed,
                              RunEvents& events, NetworkKeeper* keeper = nullptr);

}  // namespace kelvane
