#pragma once
// The weight panel: the 40 x 40 weights as a matrix of 5 x 5 squares, one column
// per receiving unit and one row per sending unit, so the self-weights form the
// diagonal from top left to bottom right.

#include "model/network_state.h"
#include "ui/panels/panel_canvas.h"
#include "ui/panels/weight_draw_order.h"

namespace kelvane {

// The square of the connection from sending unit s to receiving unit r (both
// 1..40): columns 5r + 5 to 5r + 9, rows 5s + 12 to 5s + 16. Together the squares
// tile columns 10..209 and rows 17..216 without gap or overlap.
CanvasBox WeightSquare(int sending, int receiving);

// Title, then every square in `order`, each solid in the colour of its weight,
// outline included. The finished picture is the same for every order; the
// order only decides how the squares appear while the panel is drawn. Entries
// outside 1..1600 are skipped.
void WeightFrame(PanelCanvas& canvas, const NetworkState& net, const WeightDrawOrder& order);

}  // namespace kelvane
