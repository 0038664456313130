#pragma once
// The accessibility chart: the target's score block by block as a red line
// 4 pixels wide from block 25 on, with blue bars under the target blocks.

#include "run/chart_history.h"
#include "ui/panel_canvas.h"

namespace kelvane {

// Block b lies at x = 7b + 10, so block 0 would sit on the vertical axis.
constexpr int ChartX(int block) { return 7 * block + 10; }

// Score z lies at y = 140 - round(70 z), the product rounded to nearest with
// halves to even: 0 at row 140, 70 rows per unit of score, higher scores higher
// up. Scores so large that the row would leave the canvas's coordinate range
// are held at its edge, so they stay far outside the panel instead of wrapping
// round into it.
int ChartY(double score);

// Title, the two axes and their labels.
void AccessibilityFrame(PanelCanvas& canvas);

// Draws what block `trialBlock` adds to the chart, once `history` holds its
// score as the current one and the block before's as the previous one: from
// block 26 on the segment between the two, and under blocks 26-30 and from 56
// on a bar. Blocks up to 25 draw nothing. A segment with a NaN end is left out.
// Leaves the pen 1 pixel wide.
void DrawProcess(PanelCanvas& canvas, int trialBlock, const ChartHistory& history);

// A solid blue bar over columns x - 4 to x + 3 and rows 230 to 246.
void DrawTargetMarker(PanelCanvas& canvas, int x);

}  // namespace kelvane
