/*
 * Checks that shuffling the weight cells yields a permutation of 1 to 1600 and uses its random
 * source in a fixed way. Real generators cover the seeds and reseeding, while SwapScript replaces
 * the generator where the exact swaps or the number of draws matter. Because the stream is shared
 * with whatever draws next, a changed draw count would alter later results for the same seed.
 */
#include "ui/panels/weight_draw_order.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace kelvane {
namespace {

// Hands out the given swap positions, then position 0 for every further draw,
// and counts what was taken.
class SwapScript final : public UniformSource {
public:
    explicit SwapScript(std::vector<std::uint32_t> draws) : draws_(std::move(draws)) {}
    double nextReal() override { throw std::logic_error("the shuffle draws no reals"); }
    std::uint32_t nextBelow(std::uint32_t n) override {
        bounds.push_back(n);
        // taken goes on counting after the script runs out. The zeros handed out then come in
        // pairs, so each remaining swap exchanges the first cell with itself.
        const std::size_t k = taken++;
        return k < draws_.size() ? draws_[k] : 0;
    }
    void reseed(std::uint32_t) override {}

    std::size_t taken = 0;
    std::vector<std::uint32_t> bounds;

private:
    std::vector<std::uint32_t> draws_;
};

std::vector<int> Ascending() {
    std::vector<int> a(kWeightCells);
    std::iota(a.begin(), a.end(), 1);
    return a;
}

TEST(ShuffleWeightOrder, HoldsEveryCellOnceWhateverTheSeed) {
    for (const std::uint32_t seed : {1u, 2u, 5489u, 4294967295u}) {
        SCOPED_TRACE(seed);
        RandomSource random(seed);
        WeightDrawOrder order;
        ShuffleWeightOrder(order, random);
        auto sorted = order.order;
        std::sort(sorted.begin(), sorted.end());
        // Equality after sorting rules out missing, repeated and out-of-range cells at once.
        EXPECT_EQ(sorted, Ascending());
        EXPECT_NE(order.order, Ascending());
    }
}

TEST(ShuffleWeightOrder, TakesTwoDrawsBelow1600PerSwapForTenPasses) {
    SwapScript script({});
    WeightDrawOrder order;
    ShuffleWeightOrder(order, script);
    // 10 passes of 1600 swaps with 2 draws each make 32000.
    EXPECT_EQ(script.taken, 32000u);
    EXPECT_TRUE(std::all_of(script.bounds.begin(), script.bounds.end(),
                            [](std::uint32_t n) { return n == 1600; }));
    // Every swap exchanged position 1 with itself.
    EXPECT_EQ(order.order, Ascending());
}

TEST(ShuffleWeightOrder, AppliesTheSwapsInTurnFromAscendingOrder) {
    // Swap positions 1 and 2, then 2 and 3, then 1 and 1600 (draws are 0-based).
    SwapScript script({0, 1, 1, 2, 0, 1599});
    WeightDrawOrder order;
    std::ranges::fill(order.order, 7);  // whatever was there before is replaced
    ShuffleWeightOrder(order, script);
    // The first three cells go from 1, 2, 3 to 2, 1, 3 and then to 2, 3, 1. The last swap trades
    // the 2 in front for the 1600 at the end.
    auto expected = Ascending();
    expected[0] = 1600;
    expected[1] = 3;
    expected[2] = 1;
    expected[1599] = 2;
    EXPECT_EQ(order.order, expected);
}

TEST(ShuffleWeightOrder, IsTheFirstUseOfAReseededStream) {
    RandomSource a(99);
    RandomSource b(12345);
    // Reseeding must discard the state left by seed 12345 completely, or the two orders would
    // differ.
    b.reseed(99);
    WeightDrawOrder first;
    WeightDrawOrder second;
    ShuffleWeightOrder(first, a);
    ShuffleWeightOrder(second, b);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace kelvane
