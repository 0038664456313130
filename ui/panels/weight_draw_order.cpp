/*
 * Rebuilds the weight panel's cell list from scratch and scatters it by random swaps, which keep
 * every index in it exactly once.
 */
#include "ui/panels/weight_draw_order.h"

#include <cstdint>
#include <utility>

namespace kelvane {

namespace {
constexpr int kShufflePasses = 10;
}

void ShuffleWeightOrder(WeightDrawOrder& order, UniformSource& random, int units) {
    const int side = WeightCellsPerSide(units);
    const int cells = side * side;
    order.order.resize(static_cast<std::size_t>(cells));
    for (int k = 1; k <= cells; ++k)
        order.order[k - 1] = k;
    // For 200 units or more this is 10 * 40,000 = 400,000 swaps, which an int holds.
    for (int swap = 0; swap < kShufflePasses * cells; ++swap) {
        // Two separate statements: the first draw must be a, the second b.
        const auto a = random.nextBelow(static_cast<std::uint32_t>(cells));
        const auto b = random.nextBelow(static_cast<std::uint32_t>(cells));
        std::swap(order.order[a], order.order[b]);
    }
}

}  // namespace kelvane
