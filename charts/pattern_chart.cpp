/*
 * Lays out and draws one plot with a mean line and band for each pattern, a legend to its right
 * and bars that say in which blocks each pattern was shown. PatternChartLayout first works out the
 * size, the styles and the bar rectangles from the rows, and PaintPatternChart then draws from
 * that layout. Rendering and encoding build a layout just to learn the picture's size, and the
 * painting builds its own from the same arguments. Both must be told alike whether there are
 * phases, or the drawing would not match the picture it is put in.
 */
#include "charts/pattern_chart.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <QFontMetricsF>
#include <QPainter>

#include "charts/chart_parts.h"
#include "charts/pattern_chart_parts.h"
#include "charts/pattern_palette.h"

namespace kelvane::charts {

namespace {

// Indexed by how many times the colours have come round, so the order here is the order in which
// the styles come into use.
const Qt::PenStyle kRounds[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};

// The phases' row is taken from the plot's top while the axis stays where it is, so phases make
// the plot lower, not the picture taller.
PlotFrame Frame(std::size_t patterns, bool phaseMarks) {
    PlotFrame frame;
    // A row above the plot for the phases' names.
    if (phaseMarks)
        frame.top += kPhaseNameRow;
    // The legend: a heading, an entry per pattern and the bars' entry.
    const double legendBottom =
        kLegendTop + kLegendStep * (static_cast<double>(patterns) + 3.0) + 8.0;
    // 52 is what the layout adds below the axis, so the picture ends up as high as the larger of
    // kChartHeight and legendBottom. For 7 patterns legendBottom is 70 + 20 * 10 + 8 = 278, and
    // each further pattern adds 20.
    frame.axisY = std::max(kChartHeight - 52.0, legendBottom - 52.0);
    return frame;
}

// The pointers lead into the caller's patterns, in their order, and hold only while that vector is
// left as it is.
std::vector<const std::vector<BlockStatistics>*> AllRows(
    const std::vector<PatternSeries>& patterns) {
    std::vector<const std::vector<BlockStatistics>*> all;
    all.reserve(patterns.size());
    for (const PatternSeries& pattern : patterns)
        all.push_back(&pattern.rows);
    return all;
}

}  // namespace

// The geometry comes first, in the initialiser list, because the size, the legend's place and the
// bars are all measured from it. A row's index serves as its block number for the bars.
PatternChartLayout::PatternChartLayout(const std::vector<PatternSeries>& patterns, bool phaseMarks)
    : geometry_(AllRows(patterns), Frame(patterns.size(), phaseMarks)) {
    size_ = QSizeF(kChartWidth + kLegendWidth, geometry_.axisY() + 52.0);
    legendLeft_ = geometry_.plotRight() + 24.0;
    for (const PatternSeries& pattern : patterns)
        shown_.push_back(std::any_of(pattern.rows.begin(), pattern.rows.end(),
                                     [](const BlockStatistics& row) { return row.target; }));
    // The first pattern's row count stands for all of them, so every other pattern needs at least
    // as many rows. Without patterns the count is 0 and front() is not called.
    const std::size_t blocks = patterns.empty() ? 0 : patterns.front().rows.size();
    const double strip = geometry_.barBottom() - geometry_.barTop();
    // Each pattern's share of the strip (its place, of how many) in the block before.
    std::vector<std::pair<std::size_t, std::size_t>> previous(patterns.size());
    // For each pattern, the index in bars_ of the bar that the next block may lengthen, or
    // SIZE_MAX for none. An index stays good when push_back moves the bars, as a pointer would
    // not.
    std::vector<std::size_t> open(patterns.size(), SIZE_MAX);
    for (std::size_t block = 1; block < blocks; ++block) {
        // The patterns are counted before any share is placed, because a share's height depends on
        // how many there are in the block.
        std::size_t count = 0;
        for (const PatternSeries& pattern : patterns)
            count += pattern.rows[block].target ? 1 : 0;
        std::size_t place = 0;
        for (std::size_t p = 0; p < patterns.size(); ++p) {
            if (!patterns[p].rows[block].target) {
                // A block without the pattern ends its bar. Otherwise a later block with the same
                // share would stretch the old bar across the gap.
                open[p] = SIZE_MAX;
                continue;
            }
            const std::pair<std::size_t, std::size_t> share{place, count};
            // With pattern A in blocks 1 to 3 and B in 2 and 3, A's share is (0, 1) and then (0,
            // 2) twice. That makes one bar of the full strip under block 1 and one of its first
            // half under 2 to 3, while B gets the second half under 2 to 3.
            if (open[p] != SIZE_MAX && previous[p] == share) {
                bars_[open[p]].lastBlock = static_cast<int>(block);
            } else {
                const double n = static_cast<double>(count);
                // The bottom of one place is reckoned just as the top of the next, so the shares
                // meet exactly and fill the strip.
                bars_.push_back({p, static_cast<int>(block), static_cast<int>(block),
                                 geometry_.barTop() + strip * static_cast<double>(place) / n,
                                 geometry_.barTop() + strip * static_cast<double>(place + 1) / n});
                open[p] = bars_.size() - 1;
            }
            previous[p] = share;
            // Only patterns shown in this block take a place, so the absent ones leave no hole in
            // the strip.
            ++place;
        }
    }
}

QColor PatternChartLayout::lineColour(std::size_t pattern) const { return PatternColor(pattern); }

QColor PatternChartLayout::bandColour(std::size_t pattern) const {
    QColor band = lineColour(pattern);
    // Translucent, so that where bands overlap each still shows.
    band.setAlpha(48);
    return band;
}

Qt::PenStyle PatternChartLayout::lineStyle(std::size_t pattern) const {
    // Patterns 0 to 6 are solid, 7 to 13 dashed and 14 to 20 dotted; pattern 21 is solid again and
    // looks like pattern 0.
    return kRounds[(pattern / kPatternColours) % std::size(kRounds)];
}

double PatternChartLayout::legendEntryY(std::size_t entry) const { return LegendEntryY(entry); }

namespace {

void DrawLegend(QPainter& painter, const PatternChartLayout& layout,
                const std::vector<PatternSeries>& patterns, const std::vector<SeriesLook>& looks) {
    const double left = layout.legendLeft();
    const double width = layout.size().width() - left - 8.0;
    // Has to come before the metrics below, which are taken from the plain font it leaves set.
    DrawLegendHeading(painter, left, width);
    const QFontMetricsF plain(painter.font());
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const double y = layout.legendEntryY(i);
        DrawLegendSwatch(painter, left, y, looks[i], 3);
        // The swatch leaves the pen in the series' colour, which the name must not take.
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(left + 30, y - kLegendStep / 2, width - 30, kLegendStep),
            Qt::AlignLeft | Qt::AlignVCenter,
            plain.elidedText(QString::fromStdString(patterns[i].name), Qt::ElideRight, width - 30));
    }
    // The swatch shows the bars as the plot draws them: a thin bar in each
    // shown pattern's colour.
    std::vector<QColor> shown;
    shown.reserve(patterns.size());
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (layout.shown(i))
            shown.push_back(looks[i].line);
    }
    // With no pattern shown there are no bars to explain, and DrawBarsSwatch could not share its
    // height among no colours.
    if (shown.empty())
        return;
    // One entry past the last pattern, set 6 lower to stand apart. For n patterns its row ends at
    // 116 + 20n, within the 138 + 20n that Frame allows for.
    const double y = layout.legendEntryY(patterns.size()) + 6;
    DrawBarsSwatch(painter, left, y, shown);
    painter.drawText(QRectF(left + 30, y - kLegendStep / 2, width - 30, kLegendStep),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("blocks that showed it"));
}

}  // namespace

void PaintPatternChart(QPainter& painter, const std::vector<PatternSeries>& patterns,
                       const std::vector<ChartPhase>& phases, const ChartCaption& caption) {
    const PatternChartLayout layout(patterns, !phases.empty());
    const ChartGeometry& geometry = layout.geometry();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawPanelAndTitle(painter, layout.size().width(), layout.size().height(), caption);
    DrawScale(painter, geometry, true, true);
    DrawAxisNames(painter, geometry.axisY() + 26, geometry.plotRight() + geometry.plotLeft());
    painter.setFont(ChartFont(14, false));
    painter.setPen(Qt::black);
    painter.drawText(
        QRectF(0, 34, geometry.plotRight(), 18), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("mean of %1 runs per pattern, with its 95% interval").arg(caption.runs));
    // The looks point at the rows inside `patterns`, which outlives them here.
    const std::vector<SeriesLook> looks =
        SeriesLooks(layout, patterns.size(), [&](std::size_t i) { return &patterns[i].rows; });
    DrawLegend(painter, layout, patterns, looks);
    DrawPhaseMarks(painter, geometry, phases);
    // Comes last, so that the bars, bands and lines lie over the scale and the phase marks.
    DrawSeries(painter, geometry, layout.bars(), looks);
}

QImage RenderPatternChart(const std::vector<PatternSeries>& patterns,
                          const std::vector<ChartPhase>& phases, const ChartCaption& caption) {
    const QSizeF size = PatternChartLayout(patterns, !phases.empty()).size();
    return RenderChart(size.toSize(), [&](QPainter& painter) {
        PaintPatternChart(painter, patterns, phases, caption);
    });
}

QByteArray EncodePatternChart(ChartFormat format, const std::vector<PatternSeries>& patterns,
                              const std::vector<ChartPhase>& phases, const ChartCaption& caption) {
    const QSizeF size = PatternChartLayout(patterns, !phases.empty()).size();
    return EncodeChart(
        format, size.toSize(), ChartTitle(caption),
        QStringLiteral("Mean accessibility score per trial block of %1 runs for each of %2 "
                       "patterns, with its 95% interval")
            .arg(caption.runs)
            .arg(patterns.size()),
        [&](QPainter& painter) { PaintPatternChart(painter, patterns, phases, caption); });
}

}  // namespace kelvane::charts
