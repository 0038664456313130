#pragma once
// The chart of a batch: the mean score per block with its 95% interval and blue
// bars under the target blocks, drawn in the look of the window's chart. Its
// geometry and phases serve the chart of several patterns too.

#include <cstdint>
#include <string>
#include <vector>

#include "results/block_summary.h"
#include "results/chart_format.h"
#include "run/schedule_parameters.h"

class QByteArray;
class QImage;
class QPainter;

namespace kelvane::charts {

// The chart's size in logical pixels; a PNG has two image pixels for each.
inline constexpr int kChartWidth = 640;
inline constexpr int kChartHeight = 384;
inline constexpr double kPngPixelRatio = 2.0;

// What the chart says besides the rows: how many runs, and the experiment's name
// ("" for the default experiment, whose chart carries no name).
struct ChartCaption {
    std::uint64_t runs = 0;
    std::string experimentName;
};

// Where a plot stands on the picture: its left and right ends, its top and
// its horizontal axis.
struct PlotFrame {
    double left = 62.0;
    double right = kChartWidth - 24.0;
    double top = 58.0;
    double axisY = kChartHeight - 52.0;
};

// A phase of the schedule as a chart marks it: its name ("" for none) and its
// blocks, first..last.
struct ChartPhase {
    std::string name;
    int firstBlock = 1;
    int lastBlock = 1;
};

// The phases the chart of several patterns marks: every phase, when the
// schedule has more than one or names one; none otherwise (the classic
// schedule, or one unnamed phase, has nothing to tell apart).
std::vector<ChartPhase> PhaseMarks(const ScheduleParameters& schedule);

// Where the chart puts blocks and scores, for drawing and for checking a drawing.
class ChartGeometry {
public:
    explicit ChartGeometry(const std::vector<BlockStatistics>& rows);
    // One scale that takes in every series (the conditions of a sweep), in `frame`:
    // every mean, and the 95% interval of every block of at least
    // `runsForInterval` runs. Intervals of fewer runs may reach beyond the scale.
    ChartGeometry(const std::vector<const std::vector<BlockStatistics>*>& series,
                  const PlotFrame& frame, std::uint64_t runsForInterval = 0);

    double x(double block) const;
    double y(double score) const;

    double plotLeft() const { return frame_.left; }
    double plotRight() const { return frame_.right; }
    double plotTop() const { return frame_.top; }
    double axisY() const { return frame_.axisY; }
    double lowScore() const { return low_; }
    double highScore() const { return high_; }
    double tickStep() const { return step_; }
    // Labelled blocks are the multiples of this.
    int blockTickStep() const { return static_cast<int>(blockStep_); }
    int lastBlock() const { return lastBlock_; }

    // Bars stand in a strip just above the horizontal axis, below every score.
    double barTop() const { return frame_.axisY - 20.0; }
    double barBottom() const { return frame_.axisY - 4.0; }

private:
    PlotFrame frame_;
    // The lowest score sits this far above the axis, clear of the bars.
    static constexpr double kBarStrip = 26.0;
    // Blocks 0..B and a little room after the last, as in the window: 60 for 57 blocks.
    double lastBlockOnAxis_ = 60.0;
    double blockStep_ = 5.0;
    double low_ = 0.0;
    double high_ = 0.0;
    double step_ = 0.5;
    int lastBlock_ = 0;
};

// Draws the chart on a painter whose logical size is kChartWidth x kChartHeight.
void PaintBatchChart(QPainter& painter, const std::vector<BlockStatistics>& rows,
                     const ChartCaption& caption);

QImage RenderBatchChart(const std::vector<BlockStatistics>& rows, const ChartCaption& caption);

// The chart as the bytes of a PNG or SVG file.
QByteArray EncodeBatchChart(ChartFormat format, const std::vector<BlockStatistics>& rows,
                            const ChartCaption& caption);

}  // namespace kelvane::charts
