#pragma once
// The pieces the charts of a batch are drawn from, shared by the chart of one
// condition and the chart of a sweep, so that both keep the window's look.

#include <functional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <QColor>
#include <QFont>
#include <QString>

#include "charts/batch_chart.h"

namespace kelvane::charts {

// The window's blue, of the bars under the target blocks.
inline const QColor kTargetBlue(0, 0, 255);
// The window's navy, of the titles.
inline const QColor kNavy(0, 0, 128);
// The mean's line, in the single chart and in each small plot of a sweep.
inline const QColor kRed(255, 0, 0);
// The interval: a pale shade of the mean's red, so the line stays the eye's first stop.
inline const QColor kBand(255, 208, 208);

// The height of the row above a plot that holds the phases' names.
inline constexpr double kPhaseNameRow = 16.0;

// The window's chart font; the substitute is set up by the tool where the
// system lacks it.
QFont ChartFont(int pixelSize, bool bold);

// "Accessibility Level", with the experiment's name when it has one.
QString ChartTitle(const ChartCaption& caption);

// The white panel of `width` x `height`, white to its edges, and the title.
void DrawPanelAndTitle(QPainter& painter, double width, double height, const ChartCaption& caption);

// The guides, the ticks and the axes of a plot, with the numbers of the
// scores and of the blocks where asked (small multiples label their outer
// edges only).
void DrawScale(QPainter& painter, const ChartGeometry& geometry, bool scoreLabels,
               bool blockLabels);

// "accessibility" at the top left and "trial" centred across `width` at `trialY`;
// "accessibility of NAME" where the chart draws one pattern, `patternName`, of
// several (the name shortened to fit).
void DrawAxisNames(QPainter& painter, double trialY, double width,
                   const std::string& patternName = {});

// Bars from `top` to `bottom` under the target blocks of `rows`.
void DrawTargetBars(QPainter& painter, const ChartGeometry& geometry,
                    const std::vector<BlockStatistics>& rows, const QColor& colour, double top,
                    double bottom);

// The 95% interval as a filled band, broken where blocks lack it.
void DrawInterval(QPainter& painter, const ChartGeometry& geometry,
                  const std::vector<BlockStatistics>& rows, const QColor& colour);

// The mean as a line, broken at blocks no run reached; `style` tells apart
// lines that must share a colour.
void DrawMeanLine(QPainter& painter, const ChartGeometry& geometry,
                  const std::vector<BlockStatistics>& rows, const QColor& colour, double width,
                  Qt::PenStyle style = Qt::SolidLine);

// A faint upright line between each two phases, down to the axis, and each
// phase's name centred over its blocks in the row above the plot, shortened
// to fit or left out where its blocks are too narrow for it.
void DrawPhaseMarks(QPainter& painter, const ChartGeometry& geometry,
                    const std::vector<ChartPhase>& phases);

// A chart of `size` logical pixels drawn by `paint`, as a PNG picture of
// kPngPixelRatio image pixels per logical one.
QImage RenderChart(QSize size, const std::function<void(QPainter&)>& paint);

// The same as the bytes of a PNG or SVG file; the SVG carries the title and
// the description.
QByteArray EncodeChart(ChartFormat format, QSize size, const QString& title,
                       const QString& description, const std::function<void(QPainter&)>& paint);

}  // namespace kelvane::charts
