// The model's Mersenne Twister must give std::mt19937's outputs exactly: over millions
// of outputs (thousands of twists), across reseeds in the middle of a block, and when
// its block is read in bulk.

#include <gtest/gtest.h>

#include <random>

#include "model/mersenne_twister.h"

namespace kelvane {
namespace {

TEST(MersenneTwister, GivesStdMt19937sOutputsAcrossReseeds) {
    MersenneTwister ours;
    std::mt19937 standard;
    // The default seed, then seeds that reach the state's top bits, each for a number of
    // outputs that leaves the block part taken.
    const std::uint32_t seeds[] = {5489u, 1u, 0u, 0xffffffffu, 20240611u, 0x80000000u};
    const int outputs[] = {1'000'003, 700'001, 625, 623, 1'500'000, 2};
    for (int k = 0; k < 6; ++k) {
        if (k > 0) {
            ours.seed(seeds[k]);
            standard.seed(seeds[k]);
        }
        for (int i = 0; i < outputs[k]; ++i)
            ASSERT_EQ(ours(), standard()) << "seed " << seeds[k] << ", output " << i;
    }
}

TEST(MersenneTwister, BulkReadsSeeTheSameSequence) {
    MersenneTwister ours(77);
    std::mt19937 standard(77);
    for (int round = 0; round < 3000; ++round) {
        ASSERT_EQ(ours(), standard());  // starts a block when one is used up
        const int n = round % 7 == 0 ? ours.available() : ours.available() / 3;
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(ours.peek()[i], standard()) << "round " << round;
        ours.skip(n);
    }
}

}  // namespace
}  // namespace kelvane
