#pragma once
// The chart of a fit in an experiment of several patterns: each observed
// pattern's fitted curve and band, and its observed points, in the pattern's
// colour of the shared palette (charts/pattern_palette.h), so that a pattern
// looks as it does in the batch tool's chart and the window; a legend beside
// the plot names the patterns and says what the marks are, and the bars under
// the blocks that showed each pattern are shared out as the batch chart of
// several patterns shares them (pattern_chart.h).
//
// Curves of the same pattern in several conditions share its colour and are
// told apart by their lines: solid, dashed, dotted.

#include <cstddef>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QSizeF>

#include "charts/batch_chart.h"
#include "charts/fit_chart.h"
#include "charts/pattern_chart_parts.h"

class QPainter;

namespace kelvane::charts {

// Where everything of the chart stands, for drawing and for checking a drawing.
class FitPatternChartLayout {
public:
    // `curves` each have a pattern.
    explicit FitPatternChartLayout(const std::vector<FitChartCondition>& curves);

    // The single chart's size, a legend wider, and taller where the legend needs it.
    QSizeF size() const { return size_; }
    const ChartGeometry& geometry() const { return geometry_; }
    // Curve `curve`'s line: its pattern's colour, and its style.
    QColor lineColour(std::size_t curve) const;
    QColor bandColour(std::size_t curve) const;
    Qt::PenStyle lineStyle(std::size_t curve) const { return styles_[curve]; }

    // The bars under the blocks, each in the colour of a curve (the bar's
    // series): each block's strip shared among the patterns of the first
    // condition that it showed.
    using Bar = SeriesBar;
    const std::vector<Bar>& bars() const { return bars_; }

    double legendLeft() const { return legendLeft_; }
    // Where each entry's text starts, after its swatch.
    double legendTextLeft() const;
    // The middle of legend entry i: a curve's for i below the curves' count,
    // then the observed points', then the bars' (where there are bars).
    double legendEntryY(std::size_t entry) const;

private:
    QSizeF size_;
    ChartGeometry geometry_;
    std::vector<std::size_t> patterns_;
    std::vector<Qt::PenStyle> styles_;
    std::vector<Bar> bars_;
    double legendLeft_ = 0.0;
};

void PaintFitPatternChart(QPainter& painter, const std::vector<FitChartCondition>& curves,
                          const ChartCaption& caption);

// The chart as the bytes of a PNG or SVG file.
QByteArray EncodeFitPatternChart(ChartFormat format, const std::vector<FitChartCondition>& curves,
                                 const ChartCaption& caption);

}  // namespace kelvane::charts
