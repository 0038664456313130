/*
 * Fills a panel with its palette's background and draws two nested one-pixel bevels along its
 * edge, worked out afresh from size and palette at each paint.
 */
#include "ui/main_window/bevel_panel.h"

#include <QPainter>

namespace kelvane {

namespace {

// One raised bevel: light along the top and left, dark along the bottom and right.
void RaisedBevel(QPainter& p, QRect r, const QColor& light, const QColor& dark) {
    p.setPen(light);
    // The light lines stop a pixel short, leaving the top-right and bottom-left corners to the
    // dark lines.
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(dark);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

}  // namespace

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {
    // Qt fills the background before paintEvent, which therefore draws just the edges.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect outer = rect();
    RaisedBevel(p, outer, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
    RaisedBevel(p, outer.adjusted(1, 1, -1, -1), pal.color(QPalette::Midlight),
                pal.color(QPalette::Dark));
}

}  // namespace kelvane
