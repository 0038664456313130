#include "ui/panels/weight_draw_order.h"

#include <utility>

namespace kelvane {

namespace {
constexpr int kShufflePasses = 10;
}

void ShuffleWeightOrder(WeightDrawOrder& order, UniformSource& random) {
    for (int k = 1; k <= kWeightCells; ++k)
        order.order[k - 1] = k;
    for (int swap = 0; swap < kShufflePasses * kWeightCells; ++swap) {
        // Two separate statements: the first draw must be a, the second b.
        const auto a = random.nextBelow(kWeightCells);
        const auto b = random.nextBelow(kWeightCells);
        std::swap(order.order[a], order.order[b]);
    }
}

}  // namespace kelvane
