#pragma once
// The chart of a batch of several patterns: a mean line with its 95% band for
// each pattern over one scale, in colours a legend names, thin bars under the
// blocks that showed each pattern, and the phases marked.
//
// Each pattern takes its colour of the shared palette (charts/pattern_palette.h).
// Past kPatternColours patterns the colours come round again with dashed, then
// dotted lines, so that no two patterns look alike up to three rounds.

#include <cstddef>
#include <string>
#include <vector>

#include <QColor>
#include <QSizeF>

#include "charts/batch_chart.h"
#include "charts/pattern_chart_parts.h"
#include "charts/pattern_palette.h"

namespace kelvane::charts {

struct PatternSeries {
    std::string name;
    std::vector<BlockStatistics> rows;
};

// Where everything of the chart stands, for drawing and for checking a drawing.
class PatternChartLayout {
public:
    PatternChartLayout(const std::vector<PatternSeries>& patterns, bool phaseMarks);

    // The picture's size in logical pixels: the single chart's, a legend wider,
    // and taller where the legend needs it.
    QSizeF size() const { return size_; }
    const ChartGeometry& geometry() const { return geometry_; }
    QColor lineColour(std::size_t pattern) const;
    QColor bandColour(std::size_t pattern) const;
    Qt::PenStyle lineStyle(std::size_t pattern) const;
    // Whether any block showed the pattern.
    bool shown(std::size_t pattern) const { return shown_[pattern]; }
    // The bars under the blocks, each in its pattern's colour (the bar's
    // series): each block's strip shared out among the patterns it showed, in
    // declaration order; neighbouring blocks that give a pattern the same share
    // make one bar.
    using Bar = SeriesBar;
    const std::vector<Bar>& bars() const { return bars_; }
    double legendLeft() const { return legendLeft_; }
    // The middle of legend entry i (entry 0 under the legend's heading).
    double legendEntryY(std::size_t entry) const;

private:
    QSizeF size_;
    ChartGeometry geometry_;
    std::vector<bool> shown_;
    std::vector<Bar> bars_;
    double legendLeft_ = 0.0;
};

void PaintPatternChart(QPainter& painter, const std::vector<PatternSeries>& patterns,
                       const std::vector<ChartPhase>& phases, const ChartCaption& caption);

QImage RenderPatternChart(const std::vector<PatternSeries>& patterns,
                          const std::vector<ChartPhase>& phases, const ChartCaption& caption);

// The chart as the bytes of a PNG or SVG file.
QByteArray EncodePatternChart(ChartFormat format, const std::vector<PatternSeries>& patterns,
                              const std::vector<ChartPhase>& phases, const ChartCaption& caption);

}  // namespace kelvane::charts
