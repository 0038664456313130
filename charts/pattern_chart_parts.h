#pragma once
// What the two charts of several patterns share, the batch tool's
// (pattern_chart.h) and the fit's (fit_pattern_chart.h), so that a pattern
// looks the same in both: the plot's bars, bands and lines, and the pieces of
// the legend beside the plot.

#include <cstddef>
#include <functional>
#include <vector>

#include <QColor>

#include "charts/batch_chart.h"

class QPainter;

namespace kelvane::charts {

// The legend beside the plot: its width, its heading's top and the height of
// an entry.
inline constexpr double kLegendWidth = 200.0;
inline constexpr double kLegendTop = 70.0;
inline constexpr double kLegendStep = 20.0;

// The middle of legend entry `entry` (entry 0 under the legend's heading).
double LegendEntryY(std::size_t entry);

// One series as the plot and the legend draw it: its rows, its line and its band.
struct SeriesLook {
    const std::vector<BlockStatistics>* rows = nullptr;
    QColor line;
    QColor band;
    Qt::PenStyle style = Qt::SolidLine;
};

// How `layout` draws each of its `count` series, series i from the rows
// `rowsOf(i)` points to.
template <class Layout, class RowsOf>
std::vector<SeriesLook> SeriesLooks(const Layout& layout, std::size_t count, RowsOf rowsOf) {
    std::vector<SeriesLook> looks;
    looks.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        looks.push_back(
            {rowsOf(i), layout.lineColour(i), layout.bandColour(i), layout.lineStyle(i)});
    return looks;
}

// A bar in the colour of series `series` under blocks firstBlock..lastBlock,
// from `top` to `bottom`: a share of the strip under the plot.
struct SeriesBar {
    std::size_t series = 0;
    int firstBlock = 1;
    int lastBlock = 1;
    double top = 0.0;
    double bottom = 0.0;
};

// Within the plot and the margin on its right: the bars, every series' band,
// then the mean lines with the first series last, on top; then `over` (marks
// drawn over the lines), within the same clip.
void DrawSeries(QPainter& painter, const ChartGeometry& geometry,
                const std::vector<SeriesBar>& bars, const std::vector<SeriesLook>& series,
                const std::function<void()>& over = {});

// "pattern" in bold at the legend's top, from `left` across `width`; leaves
// the entries' plain font set.
void DrawLegendHeading(QPainter& painter, double left, double width);

// A series' swatch, its middle at `y`: the band as a block with the line
// across it, `inset` in from either end.
void DrawLegendSwatch(QPainter& painter, double left, double y, const SeriesLook& look,
                      double inset);

// The bars' swatch, its middle at `y`: a thin bar in each of `colours`, one
// under the other, as a block's strip shares them out.
void DrawBarsSwatch(QPainter& painter, double left, double y, const std::vector<QColor>& colours);

}  // namespace kelvane::charts
