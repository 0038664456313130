#pragma once
// The accessibility chart: the target's score block by block as a red line
// 4 pixels wide from the block before the first charted one on (block 25 by
// default), with blue bars under the target blocks.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <QColor>

#include "charts/pattern_palette.h"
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

// A chart of several patterns draws each pattern's line in its own colour, 2
// pixels wide so that lines lying close stay apart, with a legend naming the
// patterns; its bars show, block by block, which patterns the block showed.
// A chart of one pattern is drawn as above and never reaches these.

// Pattern k's line, legend entry and strips take PatternColor(k), the one
// palette the batch tool's charts draw with too (charts/pattern_palette.h).

// The last two scores of every pattern, for the segments of several lines.
struct PatternsChartHistory {
    std::vector<double> PreviousScores;
    std::vector<double> CurrentScores;

    // The accepted network's scores: every line starts from them. Sizes the
    // history, so a run's blocks allocate nothing.
    void start(std::span<const double> scores) {
        PreviousScores.assign(scores.begin(), scores.end());
        CurrentScores.assign(scores.begin(), scores.end());
    }
    // A block's scores become current; a block whose tests stopped part way
    // gives fewer, and the patterns it did not test keep their last score.
    void shift(std::span<const double> scores) {
        PreviousScores = CurrentScores;
        std::copy(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                        scores.size(), CurrentScores.size())),
                  CurrentScores.begin());
    }
};

// The legend of a chart of several patterns, in the band between the title and
// the plot: a short line in each pattern's colour and its name, in declaration
// order, as many as fit, then how many more there are.
void PatternsLegend(PanelCanvas& canvas, std::span<const std::string> names);

// The phases of a schedule that has them, for a chart of several patterns: a
// faint vertical line between two phases and each phase's name, when it fits,
// at the top of its stretch of the plot. Drawn before the lines, which cross
// over the phases' lines but pass behind their names: `nameBoxes` receives the
// boxes the names stand in, in the order of the phases, all in one row along
// the top of the plot, for DrawPatternsProcess to leave alone.
void PhaseMarks(PanelCanvas& canvas, const ScheduleParameters& schedule,
                std::vector<CanvasBox>& nameBoxes);

// Block `trialBlock`'s segment of every pattern's line (the first pattern's
// drawn last, on top), from the schedule's first charted block on, and under
// the block a bar of stacked strips, one per pattern it showed, in the order it
// showed them. Segments stay within the plot, where the band above it holds the
// legend, and out of the phases' `nameBoxes` (PhaseMarks), so that scores at
// the top of the plot leave the names readable.
void DrawPatternsProcess(PanelCanvas& canvas, const ScheduleParameters& schedule, int trialBlock,
                         const PatternsChartHistory& history, std::span<const CanvasBox> nameBoxes);

}  // namespace kelvane
