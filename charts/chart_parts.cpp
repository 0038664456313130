#include "charts/chart_parts.h"

#include <cmath>

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

namespace kelvane::charts {

namespace {

const QColor kGrid(232, 232, 232);
// The phases' marks: quieter than the scores' guides' labels, louder than the guides.
const QColor kPhaseLine(176, 176, 176);
const QColor kPhaseName(96, 96, 96);

QString TickText(double value, double step) {
    // Ticks are whole multiples of the step; never write a rounding residue or "-0".
    if (std::abs(value) < step / 2)
        return QStringLiteral("0");
    // As many decimals as the step needs: 0.25 -> 2, 0.5 -> 1, 2 -> 0.
    int decimals = 0;
    for (double scaled = step; decimals < 6 && std::abs(scaled - std::round(scaled)) > 1e-9;
         scaled *= 10.0)
        ++decimals;
    // A true minus sign: a hyphen looks short beside the digits.
    return QString::number(value, 'f', decimals).replace(QLatin1Char('-'), QChar(0x2212));
}

// Consecutive blocks that both have a value make one stretch; a block that no
// run reached breaks the line and the band.
template <typename Visit>
void ForEachStretch(const std::vector<BlockStatistics>& rows, bool needsInterval, Visit visit) {
    std::size_t i = 0;
    auto has = [&](std::size_t k) {
        return needsInterval ? rows[k].ciLow.has_value() : rows[k].mean.has_value();
    };
    while (i < rows.size()) {
        if (!has(i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end + 1 < rows.size() && has(end + 1))
            ++end;
        visit(i, end);
        i = end + 1;
    }
}

}  // namespace

QFont ChartFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString ChartTitle(const ChartCaption& caption) {
    QString title = QStringLiteral("Accessibility Level");
    if (!caption.experimentName.empty())
        title += QStringLiteral(" \u2014 ") + QString::fromStdString(caption.experimentName);
    return title;
}

void DrawPanelAndTitle(QPainter& painter, double width, double height,
                       const ChartCaption& caption) {
    // White to every edge. The window's panel has a black line along its top
    // and left edges, where it meets the window's frame; a picture on its own
    // meets no frame, and its four edges are alike.
    painter.fillRect(QRectF(0, 0, width, height), Qt::white);

    painter.setFont(ChartFont(20, true));
    painter.setPen(kNavy);
    painter.drawText(QRectF(0, 6, width, 26), Qt::AlignHCenter | Qt::AlignTop, ChartTitle(caption));
}

void DrawScale(QPainter& painter, const ChartGeometry& geometry, bool scoreLabels,
               bool blockLabels) {
    const double left = geometry.plotLeft();
    const double right = geometry.plotRight();
    const double axisY = geometry.axisY();
    const double step = geometry.tickStep();
    const int tickCount =
        static_cast<int>(std::lround((geometry.highScore() - geometry.lowScore()) / step));

    // Faint guides at the labelled scores, then the black axes over them.
    painter.setFont(ChartFont(14, false));
    for (int i = 0; i <= tickCount; ++i) {
        const double score = geometry.lowScore() + i * step;
        const double y = geometry.y(score);
        painter.setPen(QPen(kGrid, 1.0));
        painter.drawLine(QPointF(left + 1, y), QPointF(right, y));
        painter.setPen(QPen(Qt::black, 1.0));
        painter.drawLine(QPointF(left - 5, y), QPointF(left, y));
        if (scoreLabels)
            painter.drawText(QRectF(left - 62, y - 10, 53, 20), Qt::AlignRight | Qt::AlignVCenter,
                             TickText(score, step));
    }
    for (int block = 0; block <= geometry.lastBlock(); block += geometry.blockTickStep()) {
        const double x = geometry.x(block);
        painter.drawLine(QPointF(x, axisY), QPointF(x, axisY + 5));
        if (blockLabels)
            painter.drawText(QRectF(x - 20, axisY + 6, 40, 18), Qt::AlignHCenter | Qt::AlignTop,
                             QString::number(block));
    }
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(left, geometry.y(geometry.highScore()) - 6), QPointF(left, axisY));
    painter.drawLine(QPointF(left, axisY), QPointF(right, axisY));
}

void DrawAxisNames(QPainter& painter, double trialY, double width, const std::string& patternName) {
    // The window's axis labels keep the title's bold serif, in black.
    painter.setFont(ChartFont(16, true));
    painter.setPen(Qt::black);
    // "accessibility" stands above the top of the vertical axis, as in the window.
    QString scoreName = QStringLiteral("accessibility");
    // A pattern's name is the user's and may be long: it gives way before it
    // reaches the key at the right of the same row.
    constexpr double kScoreNameWidth = 250.0;
    if (!patternName.empty()) {
        scoreName += QStringLiteral(" of ");
        const QFontMetricsF metrics(painter.font());
        scoreName += metrics.elidedText(QString::fromStdString(patternName), Qt::ElideRight,
                                        kScoreNameWidth - metrics.horizontalAdvance(scoreName));
    }
    painter.drawText(QRectF(14, 26, kScoreNameWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                     scoreName);
    painter.drawText(QRectF(0, trialY, width, 22), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("trial"));
}

void DrawTargetBars(QPainter& painter, const ChartGeometry& geometry,
                    const std::vector<BlockStatistics>& rows, const QColor& colour, double top,
                    double bottom) {
    // A bar a block wide under each target block; neighbours make one bar, as
    // in the window. Each run of target blocks is filled at once, on whole
    // pixels, so no seam shows between the blocks.
    const int lastBlock = static_cast<int>(rows.size()) - 1;
    for (int first = 1; first <= lastBlock; ++first) {
        if (!rows[first].target)
            continue;
        int last = first;
        while (last < lastBlock && rows[last + 1].target)
            ++last;
        const QRectF bar(QPointF(std::round(geometry.x(first - 0.5)), top),
                         QPointF(std::round(geometry.x(last + 0.5)), bottom));
        painter.fillRect(bar, colour);
        first = last;
    }
}

void DrawInterval(QPainter& painter, const ChartGeometry& geometry,
                  const std::vector<BlockStatistics>& rows, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    ForEachStretch(rows, true, [&](std::size_t first, std::size_t last) {
        QPolygonF band;
        for (std::size_t k = first; k <= last; ++k)
            band << QPointF(geometry.x(rows[k].block), geometry.y(*rows[k].ciHigh));
        for (std::size_t k = last + 1; k-- > first;)
            band << QPointF(geometry.x(rows[k].block), geometry.y(*rows[k].ciLow));
        if (first == last) {
            // A lone block with an interval: a short upright bar.
            painter.setPen(QPen(colour, 3.0));
            painter.drawLine(band[0], band[1]);
            painter.setPen(Qt::NoPen);
        } else {
            painter.drawPolygon(band);
        }
    });
    painter.setBrush(Qt::NoBrush);
}

void DrawMeanLine(QPainter& painter, const ChartGeometry& geometry,
                  const std::vector<BlockStatistics>& rows, const QColor& colour, double width,
                  Qt::PenStyle style) {
    painter.setPen(QPen(colour, width, style, Qt::RoundCap, Qt::RoundJoin));
    ForEachStretch(rows, false, [&](std::size_t first, std::size_t last) {
        QPolygonF line;
        for (std::size_t k = first; k <= last; ++k)
            line << QPointF(geometry.x(rows[k].block), geometry.y(*rows[k].mean));
        if (first == last)
            painter.drawPoint(line[0]);
        else
            painter.drawPolyline(line);
    });
}

void DrawPhaseMarks(QPainter& painter, const ChartGeometry& geometry,
                    const std::vector<ChartPhase>& phases) {
    if (phases.empty())
        return;
    painter.save();
    painter.setPen(QPen(kPhaseLine, 1.0, Qt::DashLine));
    for (std::size_t i = 0; i + 1 < phases.size(); ++i) {
        const double x = std::round(geometry.x(phases[i].lastBlock + 0.5)) + 0.5;
        painter.drawLine(QPointF(x, geometry.plotTop() - kPhaseNameRow),
                         QPointF(x, geometry.axisY()));
    }
    painter.setFont(ChartFont(12, false));
    painter.setPen(kPhaseName);
    const QFontMetricsF metrics(painter.font());
    const QString ellipsis(QChar(0x2026));
    for (const ChartPhase& phase : phases) {
        if (phase.name.empty())
            continue;
        const double left = geometry.x(phase.firstBlock - 0.5) + 2.0;
        const double width = geometry.x(phase.lastBlock + 0.5) - 2.0 - left;
        const QString text =
            metrics.elidedText(QString::fromStdString(phase.name), Qt::ElideRight, width);
        // Nothing but the ellipsis says nothing.
        if (text.isEmpty() || text == ellipsis)
            continue;
        painter.drawText(QRectF(left, geometry.plotTop() - kPhaseNameRow, width, kPhaseNameRow - 2),
                         Qt::AlignHCenter | Qt::AlignVCenter, text);
    }
    painter.restore();
}

QImage RenderChart(QSize size, const std::function<void(QPainter&)>& paint) {
    QImage image(static_cast<int>(size.width() * kPngPixelRatio),
                 static_cast<int>(size.height() * kPngPixelRatio), QImage::Format_RGB32);
    image.setDevicePixelRatio(kPngPixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image;
}

QByteArray EncodeChart(ChartFormat format, QSize size, const QString& title,
                       const QString& description, const std::function<void(QPainter&)>& paint) {
    // Encoded in memory, so that writing the file is one plain write whose
    // failure the caller reports like any other.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (format == ChartFormat::Png) {
        RenderChart(size, paint).save(&buffer, "PNG");
        return buffer.data();
    }
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96);
    svg.setTitle(title);
    svg.setDescription(description);
    QPainter painter(&svg);
    paint(painter);
    painter.end();
    return buffer.data();
}

}  // namespace kelvane::charts
