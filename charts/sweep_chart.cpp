/*
 * Draws the mean lines of a sweep's conditions, either together in one plot with a legend or, when
 * there are more than kMaxSeriesInOneChart, as a grid with a small plot for each. SweepChartLayout
 * makes that choice in its constructor, and its geometry, colours and bar positions follow from
 * it. PaintSweepChart builds the layout, draws the panel and title and hands over to the painter
 * for the chosen form. Rendering and encoding build another layout beforehand from the same
 * series, to know the picture's size.
 */
#include "charts/sweep_chart.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "charts/chart_parts.h"
#include "results/sweep.h"

namespace kelvane::charts {

namespace {

// Colours told apart by most people whose colour vision differs (Okabe and
// Ito's palette), without its yellow, which fades on white.
const QColor kPalette[kMaxSeriesInOneChart] = {
    QColor(0, 114, 178), QColor(213, 94, 0),   QColor(0, 158, 115), QColor(204, 121, 167),
    QColor(230, 159, 0), QColor(86, 180, 233), QColor(0, 0, 0),     QColor(128, 128, 128)};

// One chart: the plot of the single chart and a legend at its right.
constexpr double kLegendWidth = 230.0;
constexpr double kLegendTop = 70.0;
constexpr double kLegendStep = 20.0;
// A grid: cells of this size, under the title and beside the score labels.
constexpr double kCellWidth = 300.0;
constexpr double kCellHeight = 190.0;
// The margin left of the whole grid; the score labels stand in a further 48 pixels inside each
// cell.
constexpr double kGridLeft = 14.0;
constexpr double kGridTop = 58.0;

// The numbers keep the order of the rows, so two conditions compare equal only with the same
// blocks in the same order. Two conditions without target blocks are equal too.
std::vector<int> TargetBlocks(const std::vector<BlockStatistics>& rows) {
    std::vector<int> blocks;
    for (const BlockStatistics& row : rows) {
        if (row.target)
            blocks.push_back(row.block);
    }
    return blocks;
}

}  // namespace

// The number of conditions alone decides between the two forms. One plot needs a single geometry
// and a legend, while the grid needs a geometry for each cell and no legend.
SweepChartLayout::SweepChartLayout(const std::vector<ChartSeries>& series)
    : count_(series.size()), smallMultiples_(series.size() > kMaxSeriesInOneChart) {
    std::vector<const std::vector<BlockStatistics>*> all;
    for (const ChartSeries& s : series) {
        // Every geometry below is given the rows of all conditions, not just its own, which is
        // what puts the plots on one scale.
        all.push_back(&s.rows);
        // Comparing each with the first is enough to show that all agree. Once one differs the
        // flag stays false and no more lists are built.
        targetsAgree_ = targetsAgree_ && TargetBlocks(s.rows) == TargetBlocks(series.front().rows);
    }
    if (!smallMultiples_) {
        size_ = QSizeF(kChartWidth + kLegendWidth, kChartHeight);
        PlotFrame frame;
        legendLeft_ = frame.right + 24.0;
        geometries_.emplace_back(all, frame);
        // columns_ is not set on this path, so cellOrigin is for the grid alone.
        return;
    }
    // As square a grid as the conditions fill, every plot on the same scale.
    std::uint64_t mostRuns = 0;
    for (const ChartSeries& s : series)
        for (const BlockStatistics& row : s.rows)
            mostRuns = std::max(mostRuns, row.n);
    // Held down to the largest n there is, so that at least one row reaches the number even when
    // every condition has few runs.
    const std::uint64_t runsForInterval = std::min(kRunsForGridScale, mostRuns);
    // Ten conditions give ceil(3.16) = 4 columns and (10 + 3) / 4 = 3 rows, with the last two of
    // the 12 cells left empty.
    columns_ = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count_))));
    const std::size_t rows = (count_ + columns_ - 1) / columns_;
    // The 50 at the bottom is room for the axis names, which are drawn once for the whole grid.
    // Four columns and three rows come to 1272 by 678.
    size_ = QSizeF(kGridLeft + 48.0 + columns_ * kCellWidth + 10.0,
                   kGridTop + rows * kCellHeight + 50.0);
    for (std::size_t i = 0; i < count_; ++i) {
        const QPointF origin = cellOrigin(i);
        // Each frame is 240 by 132 within its cell of 300 by 190. The 30 above it hold the row
        // with the condition and the runs, and the 28 below it the block numbers.
        PlotFrame frame;
        frame.left = origin.x() + 48.0;
        frame.right = origin.x() + kCellWidth - 12.0;
        frame.top = origin.y() + 30.0;
        frame.axisY = origin.y() + kCellHeight - 28.0;
        geometries_.emplace_back(all, frame, runsForInterval);
    }
}

// In one chart every condition shares the only geometry, so the index matters for the grid alone.
const ChartGeometry& SweepChartLayout::geometry(std::size_t series) const {
    return geometries_[smallMultiples_ ? series : 0];
}

// Cells fill row by row. With 4 columns, series 5 is in column 1 of row 1, at (14 + 300, 58 + 190)
// = (314, 248).
QPointF SweepChartLayout::cellOrigin(std::size_t series) const {
    const std::size_t column = series % columns_;
    const std::size_t row = series / columns_;
    return {kGridLeft + static_cast<double>(column) * kCellWidth,
            kGridTop + static_cast<double>(row) * kCellHeight};
}

// A plot of the grid has one line and needs no colour to tell it apart. In one chart there are no
// more conditions than colours, so none repeats.
QColor SweepChartLayout::lineColour(std::size_t series) const {
    return smallMultiples_ ? kRed : kPalette[series % kMaxSeriesInOneChart];
}

QColor SweepChartLayout::bandColour(std::size_t series) const {
    if (smallMultiples_)
        return kBand;
    QColor band = lineColour(series);
    // Translucent, so that where bands overlap both still show.
    band.setAlpha(56);
    return band;
}

// Bars that differ between conditions in one plot would hide each other, so each condition gets
// its own share of the strip. Of four conditions, series 1 has the part from 1/4 to 2/4. The share
// is the same in every block, whether or not the other conditions have a target there.
double SweepChartLayout::barTop(std::size_t series) const {
    const ChartGeometry& g = geometry(series);
    if (targetsAgree_ || smallMultiples_)
        return g.barTop();
    return g.barTop() +
           (g.barBottom() - g.barTop()) * static_cast<double>(series) / static_cast<double>(count_);
}

// Takes the same cases as barTop and must keep to them. A share's bottom is reckoned as the next
// one's top, so neighbours meet without a gap.
double SweepChartLayout::barBottom(std::size_t series) const {
    const ChartGeometry& g = geometry(series);
    if (targetsAgree_ || smallMultiples_)
        return g.barBottom();
    return g.barTop() + (g.barBottom() - g.barTop()) * static_cast<double>(series + 1) /
                            static_cast<double>(count_);
}

double SweepChartLayout::legendEntryY(std::size_t entry) const {
    return kLegendTop + kLegendStep * (static_cast<double>(entry) + 1.5);
}

// Rows with n of 0, 38 and 40 give "n = 38–40", and rows with 40 throughout give "n = 40".
std::string RunsText(const std::vector<BlockStatistics>& rows) {
    std::uint64_t fewest = 0;
    std::uint64_t most = 0;
    for (const BlockStatistics& row : rows) {
        // A block without runs has no mean to speak of, and counting it would make every such
        // range start at 0.
        if (row.n == 0)
            continue;
        // 0 means that no row has been taken yet, which cannot be confused with a real count
        // because those rows are skipped above.
        fewest = fewest == 0 ? row.n : std::min(fewest, row.n);
        most = std::max(most, row.n);
    }
    // With no runs at all the text is empty, and the grid then keeps no room for it beside the
    // condition.
    if (most == 0)
        return {};
    if (fewest == most)
        return "n = " + std::to_string(most);
    return "n = " + std::to_string(fewest) + "\u2013" + std::to_string(most);
}

namespace {

QString KeysText(const std::vector<std::string>& keys) {
    QString text;
    for (const std::string& key : keys)
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromStdString(key);
    return text;
}

// "0.03, 50": a condition's values alone, the keys being named above them.
QString ValuesText(const std::vector<std::string>& values) {
    QString text;
    for (const std::string& value : values)
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromStdString(value);
    return text;
}

// `right` is where the text ends: the plot's right edge in one chart, and 10 short of the
// picture's edge over the grid.
void DrawTopKey(QPainter& painter, double right, const ChartCaption& caption) {
    painter.setFont(ChartFont(14, false));
    painter.setPen(Qt::black);
    const QString text =
        QStringLiteral("mean of %1 runs per condition, with its 95% interval").arg(caption.runs);
    painter.drawText(QRectF(0, 34, right, 18), Qt::AlignRight | Qt::AlignVCenter, text);
}

void DrawLegend(QPainter& painter, const SweepChartLayout& layout,
                const std::vector<ChartSeries>& series, const std::vector<std::string>& keys,
                const std::string& patternName) {
    const double left = layout.legendLeft();
    const double width = layout.size().width() - left - 8.0;
    painter.setFont(ChartFont(14, true));
    painter.setPen(Qt::black);
    // Metrics keep the font they were made from, so the bold heading and the plain entries each
    // need their own, made after setFont.
    const QFontMetricsF bold(painter.font());
    painter.drawText(QRectF(left, kLegendTop, width, kLegendStep), Qt::AlignLeft | Qt::AlignVCenter,
                     bold.elidedText(KeysText(keys), Qt::ElideRight, width));
    painter.setFont(ChartFont(14, false));
    const QFontMetricsF plain(painter.font());
    for (std::size_t i = 0; i < series.size(); ++i) {
        const double y = layout.legendEntryY(i);
        painter.fillRect(QRectF(left, y - 7, 22, 14), layout.bandColour(i));
        painter.setPen(QPen(layout.lineColour(i), 3.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(left + 3, y), QPointF(left + 19, y));
        // The line's pen is still set from the swatch, so the text needs black again.
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(left + 30, y - kLegendStep / 2, width - 30, kLegendStep),
            Qt::AlignLeft | Qt::AlignVCenter,
            plain.elidedText(ValuesText(series[i].values), Qt::ElideRight, width - 30));
    }
    // The entry after the last condition, moved down by 6 to set the bars apart from the lines.
    const double y = layout.legendEntryY(series.size()) + 6;
    // The swatch shows the bars as the plot draws them: one blue bar, or a
    // thin bar in each condition's colour.
    const double share = layout.targetsAgree() ? 10.0 : 10.0 / static_cast<double>(series.size());
    for (std::size_t i = 0; i < (layout.targetsAgree() ? 1 : series.size()); ++i)
        painter.fillRect(QRectF(left + 5, y - 5 + share * static_cast<double>(i), 12, share),
                         layout.targetsAgree() ? kTargetBlue : layout.lineColour(i));
    const QRectF entry(left + 30, y - kLegendStep / 2, width - 30, kLegendStep);
    // Without a name there is one kind of target to speak of, and the entry fits on one row in
    // both cases.
    if (patternName.empty()) {
        painter.drawText(entry, Qt::AlignLeft | Qt::AlignVCenter,
                         layout.targetsAgree() ? QStringLiteral("target blocks")
                                               : QStringLiteral("target blocks: a thin bar each"));
        return;
    }
    // Of several patterns the bars are the blocks that showed the charted one,
    // in the words of the chart of several patterns; where the conditions
    // differ in them, the line below says how they are told apart.
    const QString shown = QStringLiteral("blocks that showed ");
    // Only the name is shortened: the width of the fixed words is taken off first, so they stay
    // whole however long the name is.
    painter.drawText(entry, Qt::AlignLeft | Qt::AlignVCenter,
                     shown + plain.elidedText(QString::fromStdString(patternName), Qt::ElideRight,
                                              entry.width() - plain.horizontalAdvance(shown)));
    if (!layout.targetsAgree())
        painter.drawText(entry.translated(0, kLegendStep), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("a thin bar each"));
}

// The scale, the names and the legend are drawn before the clip is set, since they lie partly
// outside it. Bars, bands and lines then go in three separate passes, so that no condition's band
// covers another's line. Where lines cross, the later condition is on top.
void PaintOneChart(QPainter& painter, const SweepChartLayout& layout,
                   const std::vector<ChartSeries>& series, const std::vector<std::string>& keys,
                   const ChartCaption& caption, const std::string& patternName) {
    const ChartGeometry& geometry = layout.geometry(0);
    DrawScale(painter, geometry, true, true);
    DrawAxisNames(painter, geometry.axisY() + 26, geometry.plotRight() + geometry.plotLeft(),
                  patternName);
    DrawTopKey(painter, geometry.plotRight(), caption);
    DrawLegend(painter, layout, series, keys, patternName);
    painter.save();
    // Reaches from one pixel inside the left edge to 25 past the right one, and down to the axis.
    painter.setClipRect(QRectF(geometry.plotLeft() + 1, 0,
                               geometry.plotRight() + 24 - geometry.plotLeft(), geometry.axisY()));
    for (std::size_t i = 0; i < series.size(); ++i) {
        // When the targets agree, the first condition's rows stand for all and their bars are
        // drawn once over the full height. Otherwise each condition draws its own in its share of
        // the strip.
        if (i == 0 || !layout.targetsAgree())
            DrawTargetBars(painter, geometry, series[i].rows,
                           layout.targetsAgree() ? kTargetBlue : layout.lineColour(i),
                           layout.barTop(i), layout.barBottom(i));
    }
    for (std::size_t i = 0; i < series.size(); ++i)
        DrawInterval(painter, geometry, series[i].rows, layout.bandColour(i));
    for (std::size_t i = 0; i < series.size(); ++i)
        DrawMeanLine(painter, geometry, series[i].rows, layout.lineColour(i), 2.5);
    painter.restore();
}

// Each round of the loop draws one cell completely: the scale, the label row and then the clipped
// series. Only the key above and the axis names below belong to the grid as a whole.
void PaintSmallMultiples(QPainter& painter, const SweepChartLayout& layout,
                         const std::vector<ChartSeries>& series,
                         const std::vector<std::string>& keys, const ChartCaption& caption,
                         const std::string& patternName) {
    const std::size_t columns = layout.columns();
    const std::size_t rows = (series.size() + columns - 1) / columns;
    DrawTopKey(painter, layout.size().width() - 10.0, caption);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const ChartGeometry& geometry = layout.geometry(i);
        const QPointF origin = layout.cellOrigin(i);
        // Numbers on the outer edges only: the plots share their scales.
        const bool lastInColumn = i + columns >= series.size();
        // Ten conditions in 4 columns leave nothing under plots 6 and 7 of the second row. For
        // them i + 4 >= 10 holds, so they carry block numbers although they are not in the last
        // row.
        DrawScale(painter, geometry, i % columns == 0, lastInColumn || i / columns + 1 == rows);
        // The condition centred over its plot, and at the right how many runs
        // its means are of; the condition gives way to the count.
        const double width = geometry.plotRight() - geometry.plotLeft();
        const QRectF labelRow(geometry.plotLeft(), origin.y() + 6, width, 18);
        const QString runs = QString::fromStdString(RunsText(series[i].rows));
        painter.setFont(ChartFont(12, false));
        painter.setPen(Qt::darkGray);
        painter.drawText(labelRow, Qt::AlignRight | Qt::AlignVCenter, runs);
        // Measured while the count's smaller font is still set; the 6 is the gap between the two
        // texts.
        const double runsWidth =
            runs.isEmpty() ? 0.0 : QFontMetricsF(painter.font()).horizontalAdvance(runs) + 6.0;
        painter.setFont(ChartFont(13, true));
        painter.setPen(kNavy);
        const QFontMetricsF metrics(painter.font());
        // The count's width is taken off both sides, not just the right, so that the condition
        // stays centred over the plot. In a plot 240 wide with 50 for the count, 140 are left for
        // it, and a longer text is elided to that same width.
        painter.drawText(
            labelRow.adjusted(runsWidth, 0, -runsWidth, 0), Qt::AlignHCenter | Qt::AlignVCenter,
            metrics.elidedText(QString::fromStdString(ConditionText(keys, series[i].values)),
                               Qt::ElideRight, width - 2.0 * runsWidth));
        // The clip has to be undone within the loop, because the next cell's labels and scale lie
        // outside this plot.
        painter.save();
        // The plot's own area, on the common scale, and a few pixels above it for
        // a line along the scale's top: a band that reaches beyond it is cut off
        // rather than drawn over the labels or the next plot.
        painter.setClipRect(QRectF(geometry.plotLeft() + 1, geometry.plotTop() - 3, width + 8,
                                   geometry.axisY() - geometry.plotTop() + 3));
        // In the grid barTop and barBottom give the whole strip even where the targets differ, as
        // no other condition's bars share this plot.
        DrawTargetBars(painter, geometry, series[i].rows, kTargetBlue, layout.barTop(i),
                       layout.barBottom(i));
        DrawInterval(painter, geometry, series[i].rows, layout.bandColour(i));
        DrawMeanLine(painter, geometry, series[i].rows, layout.lineColour(i), 2.0);
        painter.restore();
    }
    // Placed in the 50 pixels that the layout keeps free under the last row.
    DrawAxisNames(painter, layout.size().height() - 26.0, layout.size().width(), patternName);
}

}  // namespace

void PaintSweepChart(QPainter& painter, const std::vector<ChartSeries>& series,
                     const std::vector<std::string>& keys, const ChartCaption& caption,
                     const std::string& patternName) {
    // Built once here and passed on, so that the panel and either painter work from the same
    // measures.
    const SweepChartLayout layout(series);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawPanelAndTitle(painter, layout.size().width(), layout.size().height(), caption);
    if (layout.smallMultiples())
        PaintSmallMultiples(painter, layout, series, keys, caption, patternName);
    else
        PaintOneChart(painter, layout, series, keys, caption, patternName);
}

namespace {

// Lays the chart out just for its size, by the same rules the painting uses, so the picture always
// fits what is drawn. The series must be the ones that are then painted.
QSize PictureSize(const std::vector<ChartSeries>& series) {
    return SweepChartLayout(series).size().toSize();
}

}  // namespace

QImage RenderSweepChart(const std::vector<ChartSeries>& series,
                        const std::vector<std::string>& keys, const ChartCaption& caption,
                        const std::string& patternName) {
    return RenderChart(PictureSize(series), [&](QPainter& painter) {
        PaintSweepChart(painter, series, keys, caption, patternName);
    });
}

QByteArray EncodeSweepChart(ChartFormat format, const std::vector<ChartSeries>& series,
                            const std::vector<std::string>& keys, const ChartCaption& caption,
                            const std::string& patternName) {
    const QString score = patternName.empty() ? QStringLiteral("Mean accessibility score")
                                              : QStringLiteral("Mean accessibility score of ") +
                                                    QString::fromStdString(patternName);
    // The keys go in by the last arg(), after both numbers, so a "%1" within a key is not taken
    // for a place still to be filled.
    return EncodeChart(
        format, PictureSize(series), ChartTitle(caption),
        // The pattern's name is joined on, not put in by arg(): a name may hold "%1".
        score + QStringLiteral(" per trial block of %1 runs for each of %2 conditions of %3, "
                               "with its 95% interval")
                    .arg(caption.runs)
                    .arg(series.size())
                    .arg(KeysText(keys)),
        [&](QPainter& painter) { PaintSweepChart(painter, series, keys, caption, patternName); });
}

}  // namespace kelvane::charts
