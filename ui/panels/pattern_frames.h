#pragma once
// The target and activation panels: one circle per unit in a grid (8 x 5 for the
// classic 40 units; unit_grid.h for other sizes), filled with the colour of the
// unit's value.

#include <span>

#include "model/network_state.h"
#include "ui/panels/panel_canvas.h"

namespace kelvane {

// The box of unit i's circle (i = 1..40): centres at x = 40, 60, ..., 180 along
// each row of eight units and y = 50, 70, ..., 130 down the five rows, 16 pixels
// across, which leaves 4 pixels between neighbours.
CanvasBox UnitCircle(int unit);

// Where a panel too small for all its units says which it shows: a line under the
// title, in a smaller size of the title's font.
inline constexpr int kShownUnitsX = 10;
inline constexpr int kShownUnitsY = 21;
inline constexpr int kShownUnitsPointSize = 8;

// Draws `values` as the grid of circles under `title`; the whole panel anew.
void UnitPatternFrame(PanelCanvas& canvas, const QString& title, std::span<const double> values);

// The target pattern panel.
void TestPatternFrame(PanelCanvas& canvas, const NetworkState& net);
// The current activations.
void ActivationFrame(PanelCanvas& canvas, const NetworkState& net);

}  // namespace kelvane
