#pragma once
// The scores a run tells, in the order it tells them: the accepted network's,
// then each block's, with the preparation's attempts and whether the run
// completed. The first tested pattern's score of each; a run tests one today.

#include <cstdint>
#include <span>
#include <vector>

#include "run/run_events.h"

namespace kelvane::testing {

struct ScoreLog : RunEvents {
    std::uint32_t seed = 0;
    int attempts = 0;
    // scores[0]: the accepted network's; then one per block scored.
    std::vector<double> scores;
    // The block of each score after the first, as told.
    std::vector<int> blocks;
    bool completed = false;

    void NetworkAccepted(std::uint32_t s, int a, std::span<const double> told,
                         const NetworkState& /*net*/) override {
        seed = s;
        attempts = a;
        scores.push_back(told.front());
    }
    void BlockScored(int block, std::span<const double> told) override {
        blocks.push_back(block);
        scores.push_back(told.front());
    }
    void RunCompleted() override { completed = true; }
};

}  // namespace kelvane::testing
