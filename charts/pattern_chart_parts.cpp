/*
 * Draws the series of a plot and the pieces of the legend that explains them. The caller decides
 * on positions, colours and styles and hands them over as SeriesLook and SeriesBar values, so
 * nothing is worked out from the patterns here. The one thing that passes from call to call is the
 * painter's own state, such as the font that the heading leaves for the entries after it.
 */
#include "charts/pattern_chart_parts.h"

#include <cmath>

#include <QPainter>

#include "charts/chart_parts.h"

namespace kelvane::charts {

// The heading's row is 70 to 90, so entry 0 fills 90 to 110 with its middle at 70 + 20 * 1.5 =
// 100.
double LegendEntryY(std::size_t entry) {
    return kLegendTop + kLegendStep * (static_cast<double>(entry) + 1.5);
}

// Each bar's `series` must be an index into `series`, and each look's rows must be set, since both
// are used unchecked.
void DrawSeries(QPainter& painter, const ChartGeometry& geometry,
                const std::vector<SeriesBar>& bars, const std::vector<SeriesLook>& series,
                const std::function<void()>& over) {
    painter.save();
    // Starts one pixel right of the plot's left edge and stops at the axis, so that the series do
    // not paint over either.
    painter.setClipRect(QRectF(geometry.plotLeft() + 1, 0,
                               geometry.plotRight() + 24 - geometry.plotLeft(), geometry.axisY()));
    // Whole pixels, as the single chart's bars, so that no seam shows.
    for (const SeriesBar& bar : bars)
        painter.fillRect(QRectF(QPointF(std::round(geometry.x(bar.firstBlock - 0.5)), bar.top),
                                QPointF(std::round(geometry.x(bar.lastBlock + 0.5)), bar.bottom)),
                         series[bar.series].line);
    // All bands are drawn before the first line, so that no band tints another series' line.
    for (const SeriesLook& look : series)
        DrawInterval(painter, geometry, *look.rows, look.band);
    // The first series last, on top: the first pattern is the one the window's chart shows.
    for (std::size_t i = series.size(); i-- > 0;)
        DrawMeanLine(painter, geometry, *series[i].rows, series[i].line, 2.5, series[i].style);
    // Calling an empty std::function throws, and empty is the default.
    if (over)
        over();
    painter.restore();
}

void DrawLegendHeading(QPainter& painter, double left, double width) {
    painter.setFont(ChartFont(14, true));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(left, kLegendTop, width, kLegendStep), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("pattern"));
    painter.setFont(ChartFont(14, false));
}

void DrawLegendSwatch(QPainter& painter, double left, double y, const SeriesLook& look,
                      double inset) {
    painter.fillRect(QRectF(left, y - 7, 22, 14), look.band);
    // The same width as the mean lines in DrawSeries, so that dashes and dots look alike in both.
    painter.setPen(QPen(look.line, 2.5, look.style, Qt::RoundCap));
    painter.drawLine(QPointF(left + inset, y), QPointF(left + (22 - inset), y));
}

void DrawBarsSwatch(QPainter& painter, double left, double y, const std::vector<QColor>& colours) {
    // Two colours get 5 pixels each, from y - 5 to y and from y to y + 5. `colours` must not be
    // empty.
    const double share = 10.0 / static_cast<double>(colours.size());
    for (std::size_t k = 0; k < colours.size(); ++k)
        painter.fillRect(QRectF(left + 5, y - 5 + share * static_cast<double>(k), 12, share),
                         colours[k]);
}

}  // namespace kelvane::charts
