#pragma once
// Presentations taken from a real seeded run, so that the kernels are measured on the
// states and inputs they meet in practice (the branch of the scalar loop, for one,
// depends on the signs of the net inputs).

#include <vector>

#include "model/network_state.h"

namespace kelvane::bench {

struct PresentationSample {
    NetworkState network;  // as it stands before the presentation
    UnitValues input;      // the presentation's external input
};

// Every presentation of blocks 25 and 26 of the run with seed 1: a block of random
// patterns and a block that shows the target. Recorded once, on the scalar path. Few
// enough that they stay in the processor's cache, as the one network of a run does.
const std::vector<PresentationSample>& RecordedPresentations();

}  // namespace kelvane::bench
