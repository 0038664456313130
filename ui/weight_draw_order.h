#pragma once
// The order in which the weight panel draws its 1600 squares: a shuffled list of
// cell indices, so that the squares appear scattered over the matrix rather
// than row by row. The finished picture does not depend on it.

#include <array>

#include "model/network_state.h"
#include "model/random_source.h"

namespace kelvane {

inline constexpr int kWeightCells = kDefaultUnits * kDefaultUnits;

// Entry k - 1 holds the k-th cell to draw, a cell index v in 1..1600 that names
// the connection from sending unit s = (v - 1) / 40 + 1 to receiving unit
// r = (v - 1) % 40 + 1. All zero until first shuffled.
struct WeightDrawOrder {
    std::array<int, kWeightCells> order{};

    friend bool operator==(const WeightDrawOrder&, const WeightDrawOrder&) = default;
};

// Starts from 1..1600 in ascending order and makes ten passes of 1600 swaps,
// each between two positions drawn from `random` (two integer draws per swap,
// 32,000 in all). Swapping a position with itself changes nothing.
void ShuffleWeightOrder(WeightDrawOrder& order, UniformSource& random);

}  // namespace kelvane
