#include "ui/panels/unit_grid.h"

#include <algorithm>

namespace kelvane {

namespace {
// The classic grid's area: 8 columns and 5 rows of 20 pixels from (30, 40).
constexpr int kAreaLeft = 30;
constexpr int kAreaTop = 40;
constexpr int kAreaWidth = 160;
constexpr int kAreaHeight = 100;
// The smallest pitch whose circle is still 2 pixels across.
constexpr int kSmallestPitch = 3;

int Diameter(int pitch) { return std::max(2, pitch * 4 / 5); }
}  // namespace

UnitGrid GridFor(int units) {
    UnitGrid grid;
    grid.units = units;
    int pitch = std::min(kAreaWidth, kAreaHeight);
    while (pitch > kSmallestPitch && (kAreaWidth / pitch) * (kAreaHeight / pitch) < units)
        --pitch;
    grid.pitch = pitch;
    grid.columns = kAreaWidth / pitch;
    grid.shown = std::min(units, grid.columns * (kAreaHeight / pitch));
    grid.rows = (grid.shown + grid.columns - 1) / grid.columns;
    // A grid with fewer units than columns is only as wide as its units.
    const int usedColumns = std::min(grid.columns, grid.shown);
    grid.left = kAreaLeft + (kAreaWidth - usedColumns * pitch) / 2;
    grid.top = kAreaTop + (kAreaHeight - grid.rows * pitch) / 2;
    return grid;
}

CanvasBox GridCircle(const UnitGrid& grid, int unit) {
    const int column = (unit - 1) % grid.columns;
    const int row = (unit - 1) / grid.columns;
    const int cx = grid.left + grid.pitch * column + grid.pitch / 2;
    const int cy = grid.top + grid.pitch * row + grid.pitch / 2;
    const int d = Diameter(grid.pitch);
    return {cx - d / 2, cy - d / 2, cx - d / 2 + d, cy - d / 2 + d};
}

}  // namespace kelvane
