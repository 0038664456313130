#pragma once
// The accessibility chart: the target's score block by block as a red line
// 4 pixels wide from the block before the first charted one on (block 25 by
// default), with blue bars under the target blocks.

#include "run/chart_history.h"
#include "run/schedule_parameters.h"
#include "ui/panels/panel_canvas.h"

namespace kelvane {

// Block b of a run of `blocks` blocks lies at x = 10 + round(399 b / blocks),
// halves to even; block 0 sits on the vertical axis. With the 57 blocks of the
// default schedule this is x = 7b + 10.
int ChartX(int block, int blocks);

// Score z lies at y = 140 - round(70 z), the product rounded to nearest with
// halves to even: 0 at row 140, 70 rows per unit of score, higher scores higher
// up. Scores so large that the row would leave the canvas's coordinate range
// are held at its edge, so they stay far outside the panel instead of wrapping
// round into it.
int ChartY(double score);

// Title, the two axes and their labels.
void AccessibilityFrame(PanelCanvas& canvas);

// Draws what block `trialBlock` adds to the chart, once `history` holds its
// score as the current one and the block before's as the previous one: from the
// schedule's first charted block on (26 by default) the segment between the two,
// and under the target blocks a bar. Earlier blocks draw nothing. A segment with
// a NaN end is left out. The segment shows only right of the vertical axis and
// above the horizontal one, and above the vertical axis's top only right of its
// label. Leaves the pen 1 pixel wide.
void DrawProcess(PanelCanvas& canvas, const ScheduleParameters& schedule, int trialBlock,
                 const ChartHistory& history);

// A solid blue bar under block `block` over rows 230 to 246, 8/7 of a block
// wide and at least one column: columns x - 4 to x + 3 for 57 blocks.
void DrawTargetMarker(PanelCanvas& canvas, int block, int blocks);

}  // namespace kelvane
