#pragma once
// The chart of a batch: the mean score per block with its 95% interval and blue
// bars under the target blocks, drawn in the look of the window's chart.

#include <cstdint>
#include <vector>

#include "batch/block_summary.h"
#include "batch/chart_format.h"

class QByteArray;
class QImage;
class QPainter;

namespace kelvane {

// The chart's size in logical pixels; a PNG has two image pixels for each.
inline constexpr int kChartWidth = 640;
inline constexpr int kChartHeight = 384;
inline constexpr double kPngPixelRatio = 2.0;

// Where the chart puts blocks and scores, for drawing and for checking a drawing.
class ChartGeometry {
public:
    explicit ChartGeometry(const std::vector<BlockStatistics>& rows);

    double x(double block) const;
    double y(double score) const;

    double plotLeft() const { return kLeft; }
    double plotRight() const { return kRight; }
    double axisY() const { return kAxisY; }
    double lowScore() const { return low_; }
    double highScore() const { return high_; }
    double tickStep() const { return step_; }

    // Bars stand in a strip just above the horizontal axis, below every score.
    double barTop() const { return kAxisY - 20.0; }
    double barBottom() const { return kAxisY - 4.0; }

private:
    static constexpr double kLeft = 62.0;
    static constexpr double kRight = kChartWidth - 24.0;
    static constexpr double kTop = 58.0;
    static constexpr double kAxisY = kChartHeight - 52.0;
    // The lowest score sits this far above the axis, clear of the bars.
    static constexpr double kBarStrip = 26.0;
    // Blocks 0..57 and a little room after the last, as in the window.
    static constexpr double kLastBlockOnAxis = 60.0;

    double low_ = 0.0;
    double high_ = 0.0;
    double step_ = 0.5;
};

// Draws the chart on a painter whose logical size is kChartWidth x kChartHeight.
void PaintBatchChart(QPainter& painter, const std::vector<BlockStatistics>& rows,
                     std::uint64_t runs);

QImage RenderBatchChart(const std::vector<BlockStatistics>& rows, std::uint64_t runs);

// The chart as the bytes of a PNG or SVG file.
QByteArray EncodeBatchChart(ChartFormat format, const std::vector<BlockStatistics>& rows,
                            std::uint64_t runs);

}  // namespace kelvane
