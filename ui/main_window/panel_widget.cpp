#include "ui/main_window/panel_widget.h"

#include <QPaintEvent>
#include <QPainter>

namespace kelvane {

PanelWidget::PanelWidget(const PanelCanvas& canvas, QWidget* parent)
    : QWidget(parent), canvas_(canvas) {
    // The picture covers the whole widget, so no background needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(canvas_.image().size());
}

QSize PanelWidget::sizeHint() const { return canvas_.image().size(); }

void PanelWidget::showNow() { repaint(); }

void PanelWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), canvas_.image(), area);
}

}  // namespace kelvane
