#pragma once
// The order in which the weight panel draws its squares (1600 for the classic 40
// units): a shuffled list of cell indices, so that the squares appear scattered
// over the matrix rather than row by row. The finished picture does not depend on it.

#include <vector>

#include "model/network_state.h"
#include "model/random_source.h"

namespace kelvane {

// The weight panel's matrix is at most this many cells across: a larger network
// gives each cell (one pixel) the mean of a block of weights.
inline constexpr int kMostWeightCellsPerSide = 200;

// Cells across the weight panel for a network of `units` units.
constexpr int WeightCellsPerSide(int units) {
    return units < kMostWeightCellsPerSide ? units : kMostWeightCellsPerSide;
}

inline constexpr int kWeightCells = kDefaultUnits * kDefaultUnits;

// Entry k - 1 holds the k-th cell to draw, a cell index v in 1..side * side that
// names the cell in row s = (v - 1) / side + 1 (sending units) and column
// r = (v - 1) % side + 1 (receiving units). All zero until first shuffled.
struct WeightDrawOrder {
    std::vector<int> order = std::vector<int>(kWeightCells, 0);

    friend bool operator==(const WeightDrawOrder&, const WeightDrawOrder&) = default;
};

// Starts from 1..cells (cells = side * side, side = WeightCellsPerSide(units)) in
// ascending order and makes ten passes of `cells` swaps, each between two
// positions drawn from `random` (two integer draws per swap: 32,000 in all for 40
// units). Swapping a position with itself changes nothing.
void ShuffleWeightOrder(WeightDrawOrder& order, UniformSource& random, int units = kDefaultUnits);

}  // namespace kelvane
