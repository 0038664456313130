#include "ui/panels/unit_grid.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {
// The classic grid's pitch and top row: no circle is drawn larger, and a grid
// hangs from that row while it fits.
constexpr int kClassicPitch = 20;
constexpr int kClassicTop = 40;
// The classic grid's proportions, columns to rows.
constexpr double kClassicShape = 8.0 / 5.0;
// The smallest pitch whose circle is still 2 pixels across.
constexpr int kSmallestPitch = 3;

int Diameter(int pitch) { return std::max(2, pitch * 4 / 5); }

int RowsFor(int units, int columns) { return (units + columns - 1) / columns; }

int PitchFor(int columns, int rows) {
    return std::min({kClassicPitch, kGridAreaWidth / columns, kGridAreaHeight / rows});
}

// How far a grid's shape is from the classic one, either way.
double ShapeDistance(int columns, int rows) {
    return std::fabs(std::log(static_cast<double>(columns) / rows / kClassicShape));
}
}  // namespace

UnitGrid GridFor(int units) {
    UnitGrid grid;
    grid.units = std::max(units, 0);
    // An empty network is laid out as one unit and shows none.
    const int laidOut = std::max(grid.units, 1);
    int bestColumns = 1;
    int bestPitch = 0;
    double bestDistance = 0.0;
    for (int columns = 1; columns <= std::min(laidOut, kGridAreaWidth); ++columns) {
        const int rows = RowsFor(laidOut, columns);
        const int pitch = PitchFor(columns, rows);
        const double distance = ShapeDistance(columns, rows);
        if (pitch > bestPitch || (pitch == bestPitch && distance < bestDistance)) {
            bestColumns = columns;
            bestPitch = pitch;
            bestDistance = distance;
        }
    }
    if (bestPitch >= kSmallestPitch) {
        grid.pitch = bestPitch;
        grid.columns = bestColumns;
        grid.shown = grid.units;
    } else {
        // Too many units for the smallest circles: as many as that pitch holds.
        grid.pitch = kSmallestPitch;
        grid.columns = kGridAreaWidth / kSmallestPitch;
        grid.shown = std::min(grid.units, grid.columns * (kGridAreaHeight / kSmallestPitch));
    }
    grid.rows = RowsFor(std::max(grid.shown, 1), grid.columns);
    // A grid with fewer units than columns is only as wide as its units.
    const int usedColumns = std::min(grid.columns, std::max(grid.shown, 1));
    grid.left = kGridAreaLeft + (kGridAreaWidth - usedColumns * grid.pitch) / 2;
    grid.top = std::min(kClassicTop, kGridAreaTop + kGridAreaHeight - grid.rows * grid.pitch);
    return grid;
}

CanvasBox GridCircle(const UnitGrid& grid, int unit) {
    const int column = GridColumn(grid.columns, unit);
    const int row = GridRow(grid.columns, unit);
    const int cx = grid.left + grid.pitch * column + grid.pitch / 2;
    const int cy = grid.top + grid.pitch * row + grid.pitch / 2;
    const int d = Diameter(grid.pitch);
    return {cx - d / 2, cy - d / 2, cx - d / 2 + d, cy - d / 2 + d};
}

}  // namespace kelvane
