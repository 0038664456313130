/*
 * Paints a label's pixmap centred by its device-independent size, and leaves the painting to
 * QLabel when the pixmap is null.
 */
#include "ui/main_window/centred_picture.h"

#include <QPainter>

namespace kelvane {

void CentredPicture::paintEvent(QPaintEvent* event) {
    const QPixmap shown = pixmap();
    if (shown.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QSize size = shown.deviceIndependentSize().toSize();
    painter.drawPixmap(CentredPictureOffset(this->size(), size), shown);
}

}  // namespace kelvane
