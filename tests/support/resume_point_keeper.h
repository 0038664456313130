#pragma once
// Keeps where a run stood after one block: its network, its random stream and
// the point a resumed run starts from, as a network file keeps them but in
// memory, so that tests of resumed runs need no files (the results tests also
// run where network files are not built). It listens after the run's
// RunRecorder, PairedRunEvents(recorder, keeper), because the point holds the
// record the recorder has made up to that block; every event reaches the
// recorder as in any run.

#include <cstdint>
#include <optional>
#include <span>

#include "model/mersenne_twister.h"
#include "model/network_state.h"
#include "model/random_source.h"
#include "run/run_events.h"
#include "run/run_outcome.h"
#include "run/run_resume.h"
#include "run/run_state.h"

namespace kelvane::testing {

struct KeptPoint {
    NetworkState network;
    MersenneTwister::Saved stream;
    ResumePoint point;
};

class ResumePointKeeper final : public RunEvents {
public:
    // Keeps the run after block `keepAfter` (0: the network accepted); outcome
    // is the record the recorder before it fills.
    ResumePointKeeper(const RunOutcome& outcome, const RunState& state, const RandomSource& random,
                      int keepAfter)
        : outcome_(outcome), state_(state), random_(random), keepAfter_(keepAfter) {}

    void NetworkAccepted(std::uint32_t /*seed*/, int /*attempts*/,
                         std::span<const double> /*scores*/, const NetworkState& /*net*/) override {
        keep(0);
    }
    void BlockEnded(int block, const NetworkState& /*net*/) override { keep(block); }

    // Empty until the run reached the block.
    std::optional<KeptPoint> kept;

private:
    void keep(int block) {
        if (block != keepAfter_)
            return;
        kept = KeptPoint{
            state_.network, random_.save(),
            ResumePoint{
                outcome_.seed, outcome_.attempts, block, outcome_.patterns, outcome_.scores, {}}};
        // Patterns drawn besides the target are kept with the network.
        if (state_.patterns.count() > 1)
            for (int k = 0; k < state_.patterns.count(); ++k)
                for (const double value : state_.patterns.pattern(k))
                    kept->point.patternValues.push_back(value);
    }

    const RunOutcome& outcome_;
    const RunState& state_;
    const RandomSource& random_;
    int keepAfter_;
};

}  // namespace kelvane::testing
