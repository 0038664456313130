#pragma once
// The target and activation panels: one circle per unit in an 8 x 5 grid, filled
// with the colour of the unit's value.

#include <span>

#include "model/network_state.h"
#include "ui/panels/panel_canvas.h"

namespace kelvane {

// The box of unit i's circle (i = 1..40): centres at x = 40, 60, ..., 180 along
// each row of eight units and y = 50, 70, ..., 130 down the five rows, 16 pixels
// across, which leaves 4 pixels between neighbours.
CanvasBox UnitCircle(int unit);

// Draws `values` as the grid of circles under `title`; the whole panel anew.
void UnitPatternFrame(PanelCanvas& canvas, const QString& title, std::span<const double> values);

// The target pattern panel.
void TestPatternFrame(PanelCanvas& canvas, const NetworkState& net);
// The current activations.
void ActivationFrame(PanelCanvas& canvas, const NetworkState& net);

}  // namespace kelvane
