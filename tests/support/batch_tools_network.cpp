/*
 * Repeats a seeded run to its end with a keeper listening whose filter accepts one block number,
 * and returns the network the keeper hands over for it.
 */
#include "tests/support/batch_tools_network.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "experiment/experiment_file.h"
#include "model/random_source.h"
#include "network_file/network_keeper.h"
#include "run/run_ending.h"
#include "run/run_outcome.h"
#include "run/run_state.h"

namespace kelvane::testing {

SavedNetwork BatchToolsNetwork(const Experiment& experiment, std::uint32_t seed, int block) {
    RunOutcome outcome;
    RunState state;
    RandomSource random;
    std::optional<SavedNetwork> kept;
    NetworkKeeper keeper(
        outcome, seed, experiment.parameters.schedule.blocks, state, random,
        ExperimentToToml(experiment), "any", [block](int b) { return b == block; },
        [&kept](SavedNetwork&& network) { kept = std::move(network); });
    RunToEnd(state, experiment.parameters, random, seed, keeper);
    EXPECT_TRUE(kept.has_value());
    // The expectation above records a failure but does not leave the function, so a missing
    // network is returned as a default one rather than read from an empty optional.
    return kept.value_or(SavedNetwork{});
}

}  // namespace kelvane::testing
