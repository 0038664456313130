/*
 * Turns block statistics into a chart. ChartGeometry derives both axes' scales from the rows, and
 * the drawing code asks it where each block and score goes. PaintBatchChart does the drawing on a
 * painter it is given; the image and the encoded file both run that same routine, so a change to
 * it reaches every form of the chart. PhaseMarks works apart from this, turning a schedule into
 * block ranges.
 */
#include "charts/batch_chart.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "charts/chart_parts.h"

namespace kelvane::charts {

namespace {

// A step of 1, 2, 2.5 or 5 times a power of ten that cuts [low, high] into at
// most `maxTicks` pieces.
double TickStep(double low, double high, int maxTicks) {
    // Needs high > low, or the logarithm is not finite; both callers see to that. For 0 to 57 in
    // 12 pieces raw is 4.75 and the decade 1, so 1, 2 and 2.5 are too small and the step is 5.
    const double raw = (high - low) / maxTicks;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (factor * decade >= raw)
            return factor * decade;
    }
    // Reached only if rounding in the logarithm or power puts raw just above ten decades.
    return 10.0 * decade;
}

}  // namespace

std::vector<ChartPhase> PhaseMarks(const ScheduleParameters& schedule) {
    bool named = false;
    for (const SchedulePhase& phase : schedule.phases)
        named = named || !phase.name.empty();
    if (schedule.phases.size() < 2 && !named)
        return {};
    std::vector<ChartPhase> marks;
    // Blocks count from 1 and the phases follow on without gaps: phases of 5 and 10 blocks become
    // 1..5 and 6..15.
    int first = 1;
    for (const SchedulePhase& phase : schedule.phases) {
        marks.push_back({phase.name, first, first + phase.blocks - 1});
        first += phase.blocks;
    }
    return marks;
}

ChartGeometry::ChartGeometry(const std::vector<BlockStatistics>& rows)
    : ChartGeometry(std::vector<const std::vector<BlockStatistics>*>{&rows}, PlotFrame{}) {}

ChartGeometry::ChartGeometry(const std::vector<const std::vector<BlockStatistics>*>& series,
                             const PlotFrame& frame, std::uint64_t runsForInterval)
    : frame_(frame) {
    // Starting both ends at zero keeps the score 0 on the scale whatever the rows hold.
    double low = 0.0;
    double high = 0.0;
    bool any = false;
    lastBlock_ = 0;
    for (const std::vector<BlockStatistics>* rows : series) {
        for (const BlockStatistics& row : *rows) {
            // A block without a mean leaves the score scale alone, but still counts for the last
            // block below, which is read from the final row and so relies on rows in ascending
            // order.
            if (!row.mean)
                continue;
            const bool interval = row.n >= runsForInterval;
            low = std::min(low, interval ? row.ciLow.value_or(*row.mean) : *row.mean);
            high = std::max(high, interval ? row.ciHigh.value_or(*row.mean) : *row.mean);
            any = true;
        }
        if (!rows->empty())
            lastBlock_ = std::max(lastBlock_, rows->back().block);
    }
    // No means, or all of them at zero, would leave no height to divide by in TickStep and y(), so
    // the scale opens to -0.5..0.5.
    if (!any || high - low < 1e-9) {
        low = std::min(low, -0.5);
        high = std::max(high, 0.5);
    }
    // The ends move outwards to whole steps: for -0.3 to 1.2 raw is 0.214, the step 0.25, and the
    // scale runs from -0.5 to 1.25.
    step_ = TickStep(low, high, 7);
    low_ = std::floor(low / step_) * step_;
    high_ = std::ceil(high / step_) * step_;
    // Every 5 blocks for the default 57; coarser for longer schedules.
    blockStep_ = std::max(1.0, TickStep(0.0, std::max(lastBlock_, 1), 12));
    // 57 blocks get 3 more, 190 get 10. The minimum of 3 also keeps the axis longer than zero when
    // there are no rows.
    lastBlockOnAxis_ = lastBlock_ + std::max(3.0, std::round(lastBlock_ / 19.0));
}

double ChartGeometry::x(double block) const {
    return frame_.left + block * (frame_.right - frame_.left) / lastBlockOnAxis_;
}

// Pixels grow downwards, so the highest score lands on the frame's top and the lowest 26 above the
// axis: 58 and 306 in the default frame.
double ChartGeometry::y(double score) const {
    const double lowestY = frame_.axisY - kBarStrip;
    return frame_.top + (high_ - score) / (high_ - low_) * (lowestY - frame_.top);
}

namespace {

void DrawFrameAndAxes(QPainter& painter, const ChartGeometry& geometry,
                      const ChartCaption& caption) {
    DrawPanelAndTitle(painter, kChartWidth, kChartHeight, caption);
    DrawScale(painter, geometry, true, true);
    DrawAxisNames(painter, geometry.axisY() + 26, kChartWidth);

    // What the marks mean, on the right above the plot.
    const double right = geometry.plotRight();
    painter.setFont(ChartFont(14, false));
    const QFontMetricsF metrics(painter.font());
    const QString meanText = QStringLiteral("mean of %1 runs").arg(caption.runs);
    const QString bandText = QStringLiteral("95% interval");
    const QString targetText = QStringLiteral("target blocks");
    const double keyY = 42.0;
    // The key is laid out from right to left, each entry starting where the measured width of the
    // one before ends. The 18 to a swatch is its 12 plus a gap of 6.
    double x = right - metrics.horizontalAdvance(targetText);
    painter.drawText(QPointF(x, keyY + 5), targetText);
    x -= 18;
    painter.fillRect(QRectF(x, keyY - 5, 12, 10), kTargetBlue);
    x -= 18 + metrics.horizontalAdvance(bandText);
    painter.drawText(QPointF(x, keyY + 5), bandText);
    x -= 18;
    painter.fillRect(QRectF(x, keyY - 5, 12, 10), kBand);
    x -= 18 + metrics.horizontalAdvance(meanText);
    painter.drawText(QPointF(x, keyY + 5), meanText);
    // The red pen comes after the labels because drawText uses the current pen too.
    painter.setPen(QPen(kRed, 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(x - 22, keyY), QPointF(x - 6, keyY));
}

}  // namespace

void PaintBatchChart(QPainter& painter, const std::vector<BlockStatistics>& rows,
                     const ChartCaption& caption) {
    const ChartGeometry geometry(rows);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawFrameAndAxes(painter, geometry, caption);
    painter.save();
    // The clip holds the data right of the vertical axis and above the horizontal one; restore()
    // lifts it for whatever is painted next.
    painter.setClipRect(QRectF(geometry.plotLeft() + 1, 0, kChartWidth, geometry.axisY()));
    // The order is the stacking: the band goes over the bars, and the mean line stays visible on
    // top.
    DrawTargetBars(painter, geometry, rows, kTargetBlue, geometry.barTop(), geometry.barBottom());
    DrawInterval(painter, geometry, rows, kBand);
    DrawMeanLine(painter, geometry, rows, kRed, 3.0);
    painter.restore();
}

QImage RenderBatchChart(const std::vector<BlockStatistics>& rows, const ChartCaption& caption) {
    return RenderChart(QSize(kChartWidth, kChartHeight),
                       [&](QPainter& painter) { PaintBatchChart(painter, rows, caption); });
}

QByteArray EncodeBatchChart(ChartFormat format, const std::vector<BlockStatistics>& rows,
                            const ChartCaption& caption) {
    // The painting callback holds rows and caption by reference, so it is good only for the length
    // of this call.
    return EncodeChart(format, QSize(kChartWidth, kChartHeight), ChartTitle(caption),
                       QStringLiteral("Mean accessibility score per trial block of %1 runs, "
                                      "with its 95% interval")
                           .arg(caption.runs),
                       [&](QPainter& painter) { PaintBatchChart(painter, rows, caption); });
}

}  // namespace kelvane::charts
