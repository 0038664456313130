#pragma once
// The chart of a sweep: a mean line with its 95% band for each condition, in
// colours a legend names, over one scale; up to kMaxSeriesInOneChart conditions
// in one plot, more as a grid of small plots that share their axes. The bars
// under the target blocks are the window's blue where the conditions agree on
// them, else thin bars of each condition's colour. Of an experiment of several
// patterns the chart draws each condition's first pattern and names it, on the
// score axis and in the bars' legend entry: the bars are then the blocks that
// showed it.
//
// A grid's common scale takes in every mean but only the bands of blocks with
// enough runs (kRunsForGridScale, or the most runs any block has, if fewer): a
// condition of which only a few runs survived has a band many times wider than
// the rest, and would otherwise flatten every other plot. Such a band is cut
// off at its plot's edges, and each small plot says how many runs its means
// are of.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QSizeF>

#include "charts/batch_chart.h"

namespace kelvane::charts {

inline constexpr std::size_t kMaxSeriesInOneChart = 8;
inline constexpr std::uint64_t kRunsForGridScale = 10;

struct ChartSeries {
    // The condition's value of each swept key.
    std::vector<std::string> values;
    std::vector<BlockStatistics> rows;
};

// Where everything of a sweep's chart stands, for drawing and for checking a drawing.
class SweepChartLayout {
public:
    explicit SweepChartLayout(const std::vector<ChartSeries>& series);

    bool smallMultiples() const { return smallMultiples_; }
    // The picture's size in logical pixels.
    QSizeF size() const { return size_; }
    // The plot that draws series i: one for all in one chart, one each in a grid.
    const ChartGeometry& geometry(std::size_t series) const;
    // The top left corner of series i's small plot, for its label.
    QPointF cellOrigin(std::size_t series) const;
    QColor lineColour(std::size_t series) const;
    QColor bandColour(std::size_t series) const;
    // Whether every condition has the same target blocks.
    bool targetsAgree() const { return targetsAgree_; }
    // The strip of series i's target bars.
    double barTop(std::size_t series) const;
    double barBottom(std::size_t series) const;
    // The legend's left edge in one chart, and the middle of entry i.
    double legendLeft() const { return legendLeft_; }
    double legendEntryY(std::size_t entry) const;
    std::size_t columns() const { return columns_; }

private:
    std::size_t count_ = 0;
    bool smallMultiples_ = false;
    bool targetsAgree_ = true;
    QSizeF size_;
    std::size_t columns_ = 1;
    double legendLeft_ = 0.0;
    std::vector<ChartGeometry> geometries_;
};

// "n = 991", or "n = 2–991" where blocks have different numbers of runs;
// blocks that no run reached are left out. Empty when no block has a run.
std::string RunsText(const std::vector<BlockStatistics>& rows);

// Draws the chart on a painter of the layout's logical size. `patternName` is
// the pattern the rows are of, where the experiment has several ("" for one
// pattern, which needs no naming).
void PaintSweepChart(QPainter& painter, const std::vector<ChartSeries>& series,
                     const std::vector<std::string>& keys, const ChartCaption& caption,
                     const std::string& patternName = {});

QImage RenderSweepChart(const std::vector<ChartSeries>& series,
                        const std::vector<std::string>& keys, const ChartCaption& caption,
                        const std::string& patternName = {});

// The chart as the bytes of a PNG or SVG file.
QByteArray EncodeSweepChart(ChartFormat format, const std::vector<ChartSeries>& series,
                            const std::vector<std::string>& keys, const ChartCaption& caption,
                            const std::string& patternName = {});

}  // namespace kelvane::charts
