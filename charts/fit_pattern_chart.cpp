#include "charts/fit_pattern_chart.h"

#include <algorithm>
#include <string>
#include <utility>

#include <QFontMetricsF>
#include <QPainter>

#include "charts/chart_parts.h"
#include "charts/pattern_chart.h"
#include "charts/pattern_chart_parts.h"
#include "charts/pattern_palette.h"

namespace kelvane::charts {

namespace {

const Qt::PenStyle kRounds[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};

constexpr double kPointRadius = 4.5;
// Within a legend entry: the middle of its point, and the start of its text.
constexpr double kLegendPointX = 31.0;
constexpr double kLegendTextX = 44.0;

// The curves' index of the first curve of each pattern, in the curves' order:
// the bars are drawn from these.
std::vector<std::size_t> FirstOfEachPattern(const std::vector<FitChartCondition>& curves) {
    std::vector<std::size_t> first;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const bool seen = std::any_of(first.begin(), first.end(), [&](std::size_t j) {
            return curves[j].pattern == curves[i].pattern;
        });
        if (!seen)
            first.push_back(i);
    }
    return first;
}

// Whether any block of `rows` showed its pattern.
bool AnyShown(const std::vector<BlockStatistics>& rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [](const BlockStatistics& row) { return row.target; });
}

// The legend's entries: a curve each, the observed points, and the bars where
// any block showed a pattern.
std::size_t LegendEntries(const std::vector<FitChartCondition>& curves) {
    const bool bars = std::any_of(curves.begin(), curves.end(),
                                  [](const FitChartCondition& c) { return AnyShown(c.curve); });
    return curves.size() + 1 + (bars ? 1 : 0);
}

PlotFrame Frame(const std::vector<FitChartCondition>& curves) {
    PlotFrame frame;
    // The heading and the entries, below the legend's top.
    const double legendBottom =
        kLegendTop + kLegendStep * (static_cast<double>(LegendEntries(curves)) + 1.0) + 8.0;
    frame.axisY = std::max(kChartHeight - 52.0, legendBottom - 52.0);
    return frame;
}

// Every curve and, as rows of their own, the observed points: the scale takes
// in both.
std::vector<std::vector<BlockStatistics>> PointRows(const std::vector<FitChartCondition>& curves) {
    std::vector<std::vector<BlockStatistics>> rows;
    for (const FitChartCondition& curve : curves) {
        std::vector<BlockStatistics> points;
        for (const auto& [block, value] : curve.points) {
            BlockStatistics row;
            row.block = block;
            row.mean = value;
            points.push_back(row);
        }
        rows.push_back(std::move(points));
    }
    return rows;
}

ChartGeometry Geometry(const std::vector<FitChartCondition>& curves) {
    const std::vector<std::vector<BlockStatistics>> points = PointRows(curves);
    std::vector<const std::vector<BlockStatistics>*> series;
    series.reserve(curves.size() + points.size());
    for (const FitChartCondition& curve : curves)
        series.push_back(&curve.curve);
    for (const std::vector<BlockStatistics>& rows : points)
        series.push_back(&rows);
    return ChartGeometry(series, Frame(curves));
}

}  // namespace

FitPatternChartLayout::FitPatternChartLayout(const std::vector<FitChartCondition>& curves)
    : geometry_(Geometry(curves)) {
    size_ = QSizeF(kChartWidth + kLegendWidth, geometry_.axisY() + 52.0);
    legendLeft_ = geometry_.plotRight() + 24.0;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const std::size_t pattern = curves[i].pattern.value_or(0);
        patterns_.push_back(pattern);
        // Beyond the palette the colours come round with dashes, then dots,
        // as in the batch chart; a pattern's later conditions go on from there.
        const auto earlier =
            static_cast<std::size_t>(std::count(patterns_.begin(), patterns_.end() - 1, pattern));
        styles_.push_back(kRounds[(pattern / kPatternColours + earlier) % std::size(kRounds)]);
    }
    // The bars of the batch chart of several patterns, from the first curve of
    // each pattern: its layout shares out the strip, and the bars move to
    // this chart's strip, as high as its own.
    std::vector<std::size_t> first = FirstOfEachPattern(curves);
    if (first.empty())
        return;
    // Conditions of other lengths (schedule.blocks as a condition) keep to the first's blocks.
    const std::size_t blocks = curves[first.front()].curve.size();
    std::erase_if(first, [&](std::size_t i) { return curves[i].curve.size() != blocks; });
    std::vector<PatternSeries> series;
    series.reserve(first.size());
    for (const std::size_t i : first)
        series.push_back({curves[i].label, curves[i].curve});
    const PatternChartLayout shares(series, false);
    const double shift = geometry_.barTop() - shares.geometry().barTop();
    for (const PatternChartLayout::Bar& bar : shares.bars())
        bars_.push_back({first[bar.series], bar.firstBlock, bar.lastBlock, bar.top + shift,
                         bar.bottom + shift});
}

QColor FitPatternChartLayout::lineColour(std::size_t curve) const {
    return PatternColor(patterns_[curve]);
}

QColor FitPatternChartLayout::bandColour(std::size_t curve) const {
    QColor band = lineColour(curve);
    // Translucent, as in the batch chart, so that where bands overlap each still shows.
    band.setAlpha(48);
    return band;
}

double FitPatternChartLayout::legendTextLeft() const { return legendLeft_ + kLegendTextX; }

double FitPatternChartLayout::legendEntryY(std::size_t entry) const { return LegendEntryY(entry); }

namespace {

// An observed point: hollow, so that it shows on its own curve's line.
void DrawPoint(QPainter& painter, QPointF centre, const QColor& colour) {
    painter.setPen(QPen(colour, 2.0));
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, kPointRadius - 1.0, kPointRadius - 1.0);
    painter.setBrush(Qt::NoBrush);
}

void DrawLegend(QPainter& painter, const FitPatternChartLayout& layout,
                const std::vector<FitChartCondition>& curves,
                const std::vector<SeriesLook>& looks) {
    const double left = layout.legendLeft();
    const double width = layout.size().width() - left - 8.0;
    // A column of lines, a column of points beside them, then the names.
    const double pointX = left + kLegendPointX;
    const double textX = layout.legendTextLeft();
    DrawLegendHeading(painter, left, width);
    const QFontMetricsF plain(painter.font());
    const double textWidth = left + width - textX;
    const auto text = [&](double y, const QString& line) {
        painter.setPen(Qt::black);
        painter.drawText(QRectF(textX, y - kLegendStep / 2, textWidth, kLegendStep),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         plain.elidedText(line, Qt::ElideRight, textWidth));
    };
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const double y = layout.legendEntryY(i);
        DrawLegendSwatch(painter, left, y, looks[i], 1);
        DrawPoint(painter, QPointF(pointX, y), looks[i].line);
        text(y, QString::fromStdString(curves[i].label));
    }
    const double pointsY = layout.legendEntryY(curves.size());
    DrawPoint(painter, QPointF(pointX, pointsY), Qt::black);
    text(pointsY, QStringLiteral("observed"));
    if (layout.bars().empty())
        return;
    // The swatch shows the bars as the plot draws them: a thin bar in each
    // colour of a pattern that a block showed.
    std::vector<std::size_t> shown;
    for (const FitPatternChartLayout::Bar& bar : layout.bars()) {
        if (std::find(shown.begin(), shown.end(), bar.series) == shown.end())
            shown.push_back(bar.series);
    }
    std::sort(shown.begin(), shown.end());
    std::vector<QColor> colours;
    colours.reserve(shown.size());
    for (const std::size_t curve : shown)
        colours.push_back(looks[curve].line);
    const double y = layout.legendEntryY(curves.size() + 1);
    DrawBarsSwatch(painter, left, y, colours);
    text(y, QStringLiteral("blocks that showed it"));
}

}  // namespace

void PaintFitPatternChart(QPainter& painter, const std::vector<FitChartCondition>& curves,
                          const ChartCaption& caption) {
    const FitPatternChartLayout layout(curves);
    const ChartGeometry& geometry = layout.geometry();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawPanelAndTitle(painter, layout.size().width(), layout.size().height(), caption);
    DrawScale(painter, geometry, true, true);
    // The axes' names and the model's key, in the single fit chart's navy.
    painter.setPen(kNavy);
    painter.setFont(ChartFont(14, false));
    painter.drawText(QPointF(geometry.plotLeft() - 50, geometry.plotTop() - 12),
                     QStringLiteral("observed"));
    painter.drawText(
        QRectF(0, geometry.axisY() + 30, geometry.plotLeft() + geometry.plotRight(), 20),
        Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("block"));
    painter.drawText(QRectF(0, 34, geometry.plotRight(), 18), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("model: mean of %1 runs per pattern, with its 95% interval")
                         .arg(caption.runs));
    const std::vector<SeriesLook> looks =
        SeriesLooks(layout, curves.size(), [&](std::size_t i) { return &curves[i].curve; });
    DrawLegend(painter, layout, curves, looks);

    // The observed points over every line, the first curve's last, on top, as its line.
    DrawSeries(painter, geometry, layout.bars(), looks, [&] {
        for (std::size_t i = curves.size(); i-- > 0;) {
            for (const auto& [block, value] : curves[i].points)
                DrawPoint(painter, QPointF(geometry.x(block), geometry.y(value)), looks[i].line);
        }
    });
}

QByteArray EncodeFitPatternChart(ChartFormat format, const std::vector<FitChartCondition>& curves,
                                 const ChartCaption& caption) {
    const QSizeF size = FitPatternChartLayout(curves).size();
    return EncodeChart(
        format, size.toSize(), ChartTitle(caption),
        QStringLiteral("Observed values of %1 curves over the fitted model's mean per block of "
                       "%2 runs for each, with its 95% interval")
            .arg(curves.size())
            .arg(caption.runs),
        [&](QPainter& painter) { PaintFitPatternChart(painter, curves, caption); });
}

}  // namespace kelvane::charts
