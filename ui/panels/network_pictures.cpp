/*
 * Paints a network's activations, weights and weight changes into images that share one layout:
 * title on top, cells in the middle, colour key at the bottom. Each picture function supplies a
 * callback for its cells and one for its key, and Framed sizes the image and runs both within the
 * call. The two matrix pictures go through Matrix, which turns a colour per (row, column) into
 * square cells. Nothing is kept between calls.
 */
#include "ui/panels/network_pictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/panels/unit_grid.h"
#include "ui/panels/value_color.h"

namespace kelvane {

namespace {

constexpr int kMargin = 8;
constexpr int kTitleHeight = 20;
// Six rows of gap, then 28 for the key: a strip of 12 and labels that end 27 rows below its top.
constexpr int kKeyHeight = 34;
constexpr int kPatternColumns = 8;
constexpr int kPatternCell = 28;
constexpr int kMatrixCell = 7;

QFont LabelFont(int pixels, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixel sizes keep the text in step with the fixed boxes it is drawn into, whatever the
    // image's resolution.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The picture's frame: white, the title on top; `draw` paints the cells below
// it and `key` the colour key under them.
QImage Framed(QSize cells, const QString& title, const std::function<void(QPainter&)>& draw,
              const std::function<void(QPainter&, QRect)>& key) {
    // At 280 columns each of the seven bands gets 40, just the width of a bound's label box, so
    // neighbouring labels do not overlap.
    const int width = std::max(cells.width(), 280) + 2 * kMargin;
    QImage picture(width, kMargin + kTitleHeight + cells.height() + kKeyHeight + kMargin,
                   QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the cells and the key do not cover all of it.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(LabelFont(13, true));
    painter.drawText(QRect(kMargin, kMargin, width - 2 * kMargin, kTitleHeight),
                     Qt::AlignLeft | Qt::AlignTop, title);
    // `draw` works from (0, 0) at the cells' corner; restoring undoes the shift before `key`,
    // whose area is in whole-picture coordinates.
    painter.save();
    painter.translate(kMargin, kMargin + kTitleHeight);
    draw(painter);
    painter.restore();
    key(painter, QRect(kMargin, kMargin + kTitleHeight + cells.height() + 6, width - 2 * kMargin,
                       kKeyHeight - 6));
    return picture;
}

// The panels' seven bands with their bounds beneath.
void ValueScaleKey(QPainter& painter, QRect area) {
    // One sample value from inside each band, between the bounds below. Both tables are written
    // out by hand, so they must follow any change to ValueColor's bands.
    static const double kBands[] = {-1.0, -0.75, -0.45, 0.0, 0.45, 0.75, 1.0};
    static const char* const kBounds[] = {"-0.9", "-0.6", "-0.3", "0.3", "0.6", "0.9"};
    const int band = area.width() / 7;
    painter.setFont(LabelFont(10));
    for (int i = 0; i < 7; ++i)
        painter.fillRect(area.left() + i * band, area.top(), band, 12, ValueColor(kBands[i]));
    for (int i = 0; i < 6; ++i) {
        const int x = area.left() + (i + 1) * band;
        painter.drawText(QRect(x - 20, area.top() + 13, 40, 14), Qt::AlignCenter,
                         QString::fromLatin1(kBounds[i]));
    }
}

void DivergingKey(QPainter& painter, QRect area, double scale) {
    const int steps = area.width();
    for (int x = 0; x < steps; ++x) {
        // Dividing by steps - 1 puts exactly -scale in the first column and +scale in the last.
        const double v = scale * (2.0 * x / (steps - 1) - 1.0);
        painter.fillRect(area.left() + x, area.top(), 1, 12, DivergingColor(v, scale));
    }
    painter.setFont(LabelFont(10));
    const QString s = QString::number(scale, 'g', 3);
    painter.drawText(QRect(area.left(), area.top() + 13, 80, 14), Qt::AlignLeft,
                     QStringLiteral("-") + s);
    painter.drawText(QRect(area.center().x() - 20, area.top() + 13, 40, 14), Qt::AlignCenter,
                     QStringLiteral("0"));
    painter.drawText(QRect(area.right() - 80, area.top() + 13, 80, 14), Qt::AlignRight,
                     QStringLiteral("+") + s);
}

// Cells of the 40-unit size shrink for larger networks, down to one pixel.
int MatrixCell(int units) { return std::max(1, kMatrixCell * 40 / std::max(units, 1)); }

QImage Matrix(int units, const std::function<QColor(int, int)>& color, const QString& title,
              const std::function<void(QPainter&, QRect)>& key) {
    // 40 units give 280 / 40 = 7 pixels, 57 give 4, and from 280 units on each cell is one pixel.
    const int cell = MatrixCell(units);
    const QSize cells(units * cell, units * cell);
    return Framed(
        cells, title,
        [&](QPainter& painter) {
            for (int i = 0; i < units; ++i)
                for (int j = 0; j < units; ++j)
                    painter.fillRect(j * cell, i * cell, cell, cell, color(i, j));
            painter.setPen(Qt::gray);
            // drawRect's outline spans one pixel more than the size it is given, hence the - 1 to
            // stay on the cells.
            painter.drawRect(0, 0, cells.width() - 1, cells.height() - 1);
        },
        key);
}

}  // namespace

QColor DivergingColor(double value, double scale) {
    // A zero scale, as for two equal matrices, gives white rather than a division by zero.
    const double t = scale > 0.0 ? std::clamp(std::fabs(value) / scale, 0.0, 1.0) : 0.0;
    // Half the scale gives t = 0.5 and fade = 128, so +0.5 on a scale of 1 is (128, 128, 255).
    const int fade = static_cast<int>(std::lround(255.0 * (1.0 - t)));
    return value >= 0.0 ? QColor(fade, fade, 255) : QColor(255, fade, fade);
}

// Sized by `now` alone, so `before` must have at least as many units. A NaN difference is passed
// over, since std::max then keeps its first argument.
double LargestChange(const UnitMatrix& now,
                     const UnitMatrix& before) {
    double largest = 0.0;
    const int units = now.units();
    for (int i = 0; i < units; ++i)
        for (int j = 0; j < units; ++j)
            largest = std::max(largest, std::fabs(now[i][j] - before[i][j]));
    return largest;
}

QImage ActivationPicture(const UnitValues& activation, const QString& title) {
    // The panels' grid, so that a unit sits in the same column and row as in the
    // window; the cells are larger than the panels' circles, and numbered while
    // the numbers fit. Every unit is drawn, also where the panels show only the
    // first ones.
    const int units = static_cast<int>(activation.size());
    const int columns = GridFor(units).columns;
    // The grid stays near 224 pixels wide: 8 columns give cells of 28, 12 give 18.
    const int size = std::max(3, kPatternCell * kPatternColumns / columns);
    // Rounded up, so a partly filled last row still gets its height.
    const int rows = (units + columns - 1) / columns;
    return Framed(
        QSize(columns * size, rows * size), title,
        [&](QPainter& painter) {
            painter.setFont(LabelFont(9));
            // Units count from 1 for the grid functions and the printed numbers, but from 0 in
            // `activation`.
            for (int unit = 1; unit <= units; ++unit) {
                const double value = activation[unit - 1];
                // Two pixels are left free between cells; at the smallest size, 3, one coloured
                // pixel remains.
                const QRect cell(GridColumn(columns, unit) * size, GridRow(columns, unit) * size,
                                 std::max(1, size - 2), std::max(1, size - 2));
                painter.fillRect(cell, ValueColor(value));
                if (size < 20)
                    continue;
                painter.setPen(value >= 0.6 ? Qt::white : Qt::black);
                painter.drawText(cell, Qt::AlignCenter, QString::number(unit));
            }
        },
        ValueScaleKey);
}

QImage WeightPicture(const UnitMatrix& weights, const QString& title) {
    return Matrix(weights.units(), [&](int i, int j) { return ValueColor(weights[i][j]); }, title,
                  ValueScaleKey);
}

QImage WeightChangePicture(const UnitMatrix& now, const UnitMatrix& before, const QString& title,
                           double scale) {
    // Cells and key take the same `scale`, so the key's end labels hold for the colours shown.
    return Matrix(
        now.units(), [&](int i, int j) { return DivergingColor(now[i][j] - before[i][j], scale); },
        title, [&](QPainter& p, QRect area) { DivergingKey(p, area, scale); });
}

}  // namespace kelvane
