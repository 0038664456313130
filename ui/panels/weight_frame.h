#pragma once
// The weight panel: the N x N weights as a matrix of squares floor(200 / N) pixels
// across (5 x 5 for the classic 40 units), one column per receiving unit and one
// row per sending unit, so the self-weights form the diagonal from top left to
// bottom right. A network of more than 200 units gets 200 x 200 one-pixel cells,
// each in the colour of the mean weight of the block of weights it covers, under a
// title that says so.

#include "model/network_state.h"
#include "ui/panels/panel_canvas.h"
#include "ui/panels/weight_draw_order.h"

namespace kelvane {

// Pixels across one cell of the matrix.
int WeightCellSize(int units);

// The cell in row `row` and column `column` (both 1..WeightCellsPerSide(units)).
CanvasBox WeightCell(int units, int row, int column);

// The square of the connection from sending unit s to receiving unit r (both
// 1..40) of the classic network: columns 5r + 5 to 5r + 9, rows 5s + 12 to 5s + 16. Together the squares
// tile columns 10..209 and rows 17..216 without gap or overlap.
CanvasBox WeightSquare(int sending, int receiving);

// Title, then every square in `order`, each solid in the colour of its weight,
// outline included. The finished picture is the same for every order; the
// order only decides how the squares appear while the panel is drawn. Entries
// outside the matrix's cells are skipped; an order made for
// another size is replaced by the ascending one.
void WeightFrame(PanelCanvas& canvas, const NetworkState& net, const WeightDrawOrder& order);

}  // namespace kelvane
