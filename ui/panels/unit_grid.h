#pragma once
// Where a network's units go, for every picture that shows one circle or cell
// per unit: the target and activation panels of the window, and the
// inspector's activation picture. One rule for all of them, so that a unit sits
// in the same column and row everywhere and can be found again.
//
// In a panel the circles fill the area under the title, columns 10 to 209 and
// rows 36 to 213, at the largest whole pitch that holds every unit, but never
// larger than the 20 pixels of the classic 8 x 5 grid of 40 units. Of the
// column counts that reach that pitch, the one whose grid comes closest to the
// classic grid's proportions of 8 to 5 is taken. The grid is centred across the
// panel and hangs from row 40, as the classic grid does, moving up only as far
// as a taller grid needs to end within the area. 40 units thus keep their
// classic grid: 8 columns, 5 rows, units 1 to 8 along the top row from (30, 40).
//
// A circle takes four fifths of its pitch and is never less than 2 pixels
// across; a network too large for that shows its first units only.

#include "ui/panels/panel_canvas.h"

namespace kelvane {

struct UnitGrid {
    int pitch = 20;
    int columns = 8;
    int rows = 5;
    // Units drawn: all of them, or as many as the smallest pitch holds.
    int shown = 40;
    int units = 40;
    int left = 30;
    int top = 40;

    bool showsAll() const { return shown == units; }
};

// The area a panel's circles may take: columns 10..209, rows 36..213.
inline constexpr int kGridAreaLeft = 10;
inline constexpr int kGridAreaTop = 36;
inline constexpr int kGridAreaWidth = 200;
inline constexpr int kGridAreaHeight = 178;

UnitGrid GridFor(int units);

// The column and row (from 0) of unit k (k = 1..units) in a grid of `columns`
// columns: units run along the rows, left to right, top row first.
inline int GridColumn(int columns, int unit) { return (unit - 1) % columns; }
inline int GridRow(int columns, int unit) { return (unit - 1) / columns; }

// The box of unit k's circle (k = 1..grid.shown).
CanvasBox GridCircle(const UnitGrid& grid, int unit);

}  // namespace kelvane
