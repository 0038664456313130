// The application icon: four units joined each to each on a navy tile, drawn
// smoothly and then reduced to 16 colours.

#include <QPainter>
#include <QRadialGradient>

#include <array>

#include "ui/artwork/artwork.h"
#include "ui/artwork/palette_reduction.h"

namespace kelvane {
namespace {

// The program's colours and the in-between shades that smooth the edges of the
// links and units once the drawing is reduced to this palette.
const QList<QRgb> kIconPalette = {
    qRgba(0, 0, 0, 0),                                              // transparent surroundings
    qRgb(0, 0, 48),                                                 // outlines
    qRgb(0, 0, 128),                                                // navy
    qRgb(0, 0, 88),                                                 // deep navy
    qRgb(0, 0, 255),                                                // blue
    qRgb(24, 100, 200),                                             // between navy and light blue
    qRgb(51, 204, 255),                                             // light blue
    qRgb(170, 230, 255), qRgb(192, 192, 192),                       // silver
    qRgb(120, 120, 150), qRgb(255, 255, 255), qRgb(255, 153, 153),  // pink
    qRgb(255, 0, 0),                                                // red
    qRgb(150, 0, 40),    qRgb(255, 214, 214), qRgb(90, 90, 200),
};

}  // namespace

QImage ApplicationIcon() {
    QImage smooth(kIconSide, kIconSide, QImage::Format_ARGB32_Premultiplied);
    smooth.fill(Qt::transparent);
    {
        QPainter p(&smooth);
        p.setRenderHint(QPainter::Antialiasing);

        QRadialGradient tile(QPointF(11.0, 10.0), 24.0);
        tile.setColorAt(0, QColor(0, 0, 150));
        tile.setColorAt(1, QColor(0, 0, 92));
        p.setBrush(tile);
        p.setPen(QPen(QColor(192, 192, 192), 1.5));
        p.drawRoundedRect(QRectF(1.25, 1.25, 29.5, 29.5), 7.0, 7.0);

        // Four units, every one joined to every other, as in the simulated network.
        const std::array<QPointF, 4> units = {QPointF(8.5, 8.5), QPointF(23.5, 8.5),
                                              QPointF(23.5, 23.5), QPointF(8.5, 23.5)};
        p.setPen(QPen(QColor(51, 204, 255), 1.8, Qt::SolidLine, Qt::RoundCap));
        for (std::size_t i = 0; i < units.size(); ++i) {
            for (std::size_t j = i + 1; j < units.size(); ++j)
                p.drawLine(units[i], units[j]);
        }

        const QColor unitColours[] = {QColor(255, 153, 153), QColor(51, 204, 255),
                                      QColor(255, 0, 0), QColor(192, 192, 192)};
        p.setPen(QPen(QColor(0, 0, 48), 1.0));
        for (std::size_t i = 0; i < units.size(); ++i) {
            p.setBrush(unitColours[i]);
            p.drawEllipse(units[i], 3.8, 3.8);
        }
        // A glint on each unit makes it read as a bead rather than a flat dot.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        for (const QPointF& unit : units)
            p.drawEllipse(unit + QPointF(-1.2, -1.2), 1.0, 1.0);
    }
    return MapToPalette(smooth, kIconPalette);
}

}  // namespace kelvane
