// The recorded settling has, in every row, the bits that Settle gives after as
// many cycles, on whichever kernel path is active, and it faults as Settle does.

#include <gtest/gtest.h>

#include <cfloat>

#include "model/floating_point_fault.h"
#include "model/initialisation.h"
#include "model/random_source.h"
#include "model/settling.h"
#include "model/settling_trace.h"
#include "tests/support/same_bits.h"

namespace kelvane {
namespace {

using testing::SameBits;

struct TraceCase {
    std::uint32_t seed;
    int cycles;
    double rate;
};

// A random network part-way through a run: random weights and activations, and
// a random external input, as a presentation has them.
struct Presentation {
    NetworkState net;
    UnitValues input{};
};

Presentation RandomPresentation(std::uint32_t seed, const ModelParameters& params) {
    Presentation p;
    RandomSource random(seed);
    InitialiseNetwork(p.net, params, random);
    for (double& a : p.net.Activation)
        a = NormalDeviate(0.0, 0.5, random);
    for (double& x : p.input)
        x = NormalDeviate(0.0, params.deviateSd, random);
    return p;
}

class SettlingTraceTest : public ::testing::TestWithParam<TraceCase> {};

TEST_P(SettlingTraceTest, EveryRowIsSettleAfterThatManyCycles) {
    ModelParameters params;
    params.settlingCycles = GetParam().cycles;
    params.activationRate = GetParam().rate;
    const Presentation start = RandomPresentation(GetParam().seed, params);

    NetworkState traced = start.net;
    const SettlingTrace trace = TraceSettling(traced, start.input, params);
    ASSERT_EQ(trace.size(), static_cast<std::size_t>(params.settlingCycles) + 1);
    EXPECT_TRUE(SameBits(trace.front(), start.net.Activation));
    for (int c = 1; c <= params.settlingCycles; ++c) {
        ModelParameters upTo = params;
        upTo.settlingCycles = c;
        NetworkState settled = start.net;
        Settle(settled, start.input, upTo);
        EXPECT_TRUE(SameBits(trace[static_cast<std::size_t>(c)], settled.Activation))
            << "cycle " << c;
        if (c == params.settlingCycles) {
            EXPECT_TRUE(SameBits(traced, settled)) << "the network is left as Settle leaves it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Networks, SettlingTraceTest,
                         ::testing::Values(TraceCase{1, 50, 0.3}, TraceCase{2, 50, 0.3},
                                           TraceCase{367, 50, 0.3}, TraceCase{9, 7, 0.55}));

TEST(SettlingTrace, AFaultLeavesTheNetworkAsSettleLeavesIt) {
    // Unit 3's net input overflows in the second cycle.
    NetworkState start;
    start.Weights[2].fill(DBL_MAX / 2);
    start.Weights[2][2] = 0.0;
    UnitValues input;
    input.fill(1.0);

    NetworkState settled = start;
    EXPECT_THROW(Settle(settled, input, ModelParameters{}), FloatingPointFault);
    NetworkState traced = start;
    EXPECT_THROW(TraceSettling(traced, input, ModelParameters{}), FloatingPointFault);
    EXPECT_TRUE(SameBits(traced, settled));
}

}  // namespace
}  // namespace kelvane
