#pragma once
// Where the target and activation panels put the circles of a network of any
// size: a grid filling the drawing area that the classic 8 x 5 grid of 40 units
// fills (160 x 100 pixels, 20 pixels per unit), at the largest whole pitch that
// holds every unit, centred in the area. A circle takes four fifths of its pitch
// and is never less than 2 pixels across; a network too large for that shows its
// first units only.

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

UnitGrid GridFor(int units);

// The box of unit k's circle (k = 1..grid.shown).
CanvasBox GridCircle(const UnitGrid& grid, int unit);

}  // namespace kelvane
