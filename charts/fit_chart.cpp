/*
 * Turns fitted curves and observed points into the bytes of a PNG or SVG chart. FitChartBytes
 * fills the caption and picks the painter: a single curve with its pattern set sends all the
 * curves to EncodeFitPatternChart, otherwise EncodeChart calls PaintFitChart back. PaintFitChart
 * first fixes one geometry for curves and points together, then paints from back to front, as
 * later marks cover earlier ones.
 */
#include "charts/fit_chart.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

#include "charts/batch_chart.h"
#include "charts/chart_parts.h"
#include "charts/fit_pattern_chart.h"

namespace kelvane::charts {

namespace {

// Needs at least one condition, since the target bars are read from the first one's curve.
void PaintFitChart(QPainter& painter, const std::vector<FitChartCondition>& conditions,
                   const ChartCaption& caption) {
    // The observed points take part in the scale as rows of their own.
    std::vector<std::vector<BlockStatistics>> pointRows;
    for (const FitChartCondition& condition : conditions) {
        std::vector<BlockStatistics> rows;
        for (const auto& [block, value] : condition.points) {
            BlockStatistics row;
            row.block = block;
            row.mean = value;
            rows.push_back(row);
        }
        pointRows.push_back(std::move(rows));
    }
    std::vector<const std::vector<BlockStatistics>*> series;
    series.reserve(conditions.size() + pointRows.size());
    for (const FitChartCondition& condition : conditions)
        series.push_back(&condition.curve);
    // Pointers into pointRows are taken only now that it is full: growing it could move its rows
    // and leave earlier pointers dangling.
    for (const std::vector<BlockStatistics>& rows : pointRows)
        series.push_back(&rows);
    const ChartGeometry geometry(series, PlotFrame{});

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawPanelAndTitle(painter, kChartWidth, kChartHeight, caption);
    DrawScale(painter, geometry, true, true);
    painter.setPen(kNavy);
    painter.setFont(ChartFont(14, false));
    painter.drawText(QPointF(geometry.plotLeft() - 50, geometry.plotTop() - 12),
                     QStringLiteral("observed"));
    // Measures the font set just above. The key and the curves' labels reuse it, so the painter's
    // font must stay the same until they are drawn.
    const QFontMetricsF metrics(painter.font());
    const QString blockText = QStringLiteral("block");
    painter.drawText(
        QPointF((kChartWidth - metrics.horizontalAdvance(blockText)) / 2, geometry.axisY() + 44),
        blockText);

    // What the marks mean, on the right above the plot.
    const QString modelText = QStringLiteral("model, mean of %1 runs").arg(caption.runs);
    const QString bandText = QStringLiteral("95% interval");
    const QString pointText = QStringLiteral("observed");
    const double keyY = 42.0;
    // The key is laid out from right to left, its right end fixed at the plot's edge, so each
    // text's width is subtracted before it is drawn. With the edge at 700 and a text 60 wide,
    // "observed" starts at 640 and its dot is centred at 626.
    double x = geometry.plotRight() - metrics.horizontalAdvance(pointText);
    painter.drawText(QPointF(x, keyY + 5), pointText);
    x -= 14;
    painter.setBrush(kNavy);
    painter.drawEllipse(QPointF(x, keyY), 4.0, 4.0);
    x -= 18 + metrics.horizontalAdvance(bandText);
    painter.drawText(QPointF(x, keyY + 5), bandText);
    x -= 18;
    painter.fillRect(QRectF(x, keyY - 5, 12, 10), kBand);
    x -= 18 + metrics.horizontalAdvance(modelText);
    painter.drawText(QPointF(x, keyY + 5), modelText);
    painter.setPen(QPen(kRed, 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(x - 22, keyY), QPointF(x - 6, keyY));

    painter.save();
    // Keeps the marks off both axes: the clip starts one pixel right of the vertical axis and
    // stops at the horizontal one. It is open up to the chart's top, so a label above a high curve
    // still shows.
    painter.setClipRect(QRectF(geometry.plotLeft() + 1, 0, kChartWidth, geometry.axisY()));
    DrawTargetBars(painter, geometry, conditions.front().curve, kTargetBlue, geometry.barTop(),
                   geometry.barBottom());
    // All the bands come before any line, so no condition's band hides another's mean.
    for (const FitChartCondition& condition : conditions)
        DrawInterval(painter, geometry, condition.curve, kBand);
    for (const FitChartCondition& condition : conditions)
        DrawMeanLine(painter, geometry, condition.curve, kRed, 3.0);
    // Each pattern's name above its curve's last block, so that curves of
    // several patterns can be told apart.
    painter.setPen(kRed);
    for (const FitChartCondition& condition : conditions) {
        // Searching from the back skips trailing blocks without a mean: if blocks 8 and 9 have
        // none, the label ends just left of block 7.
        const auto last =
            std::find_if(condition.curve.rbegin(), condition.curve.rend(),
                         [](const BlockStatistics& row) { return row.mean.has_value(); });
        if (condition.label.empty() || last == condition.curve.rend())
            continue;
        const QString label = QString::fromStdString(condition.label);
        painter.drawText(QPointF(geometry.x(last->block) - metrics.horizontalAdvance(label) - 4,
                                 geometry.y(*last->mean) - 8),
                         label);
    }
    // The white rim sets a point apart from the red line and from points it overlaps.
    painter.setPen(QPen(Qt::white, 1.0));
    painter.setBrush(kNavy);
    for (const FitChartCondition& condition : conditions) {
        for (const auto& [block, value] : condition.points)
            painter.drawEllipse(QPointF(geometry.x(block), geometry.y(value)), 4.5, 4.5);
    }
    painter.restore();
}

}  // namespace

std::string FitChartBytes(ChartFormat format, const std::vector<FitChartCondition>& conditions,
                          std::uint64_t runs, const std::string& experimentName) {
    ChartCaption caption;
    caption.runs = runs;
    caption.experimentName = experimentName;
    // Curves of several patterns in their colours with a legend; one
    // pattern's red curve as ever.
    if (std::any_of(conditions.begin(), conditions.end(), [](const FitChartCondition& condition) {
            return condition.pattern.has_value();
        }))
        return EncodeFitPatternChart(format, conditions, caption).toStdString();
    // Capturing by reference is sound here because EncodeChart runs the callback before it
    // returns.
    return EncodeChart(
               format, QSize(kChartWidth, kChartHeight), ChartTitle(caption),
               QStringLiteral("Observed values over the fitted model's mean per block of %1 "
                              "runs, with its 95% interval")
                   .arg(runs),
               [&](QPainter& painter) { PaintFitChart(painter, conditions, caption); })
        .toStdString();
}

}  // namespace kelvane::charts
