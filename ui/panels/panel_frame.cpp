#include "ui/panels/panel_frame.h"

#include <algorithm>

namespace kelvane {

void PanelFrame(PanelCanvas& canvas, const QString& title, int titleX) {
    canvas.setPenColor(Qt::black);
    canvas.setBrushColor(Qt::white);
    // On screen a panel sits inside the window's client area, so a rectangle of
    // the window's outer size always ends beyond what the panel shows. The
    // picture kept for a panel is shown whole, though, and would carry the far
    // sides whenever the window is narrower or shorter than the panel itself;
    // reaching at least one pixel past the panel keeps them out in every case.
    const QSize window = canvas.windowOuterSize();
    const int w = std::max(window.width(), canvas.width() + 1);
    const int h = std::max(window.height(), canvas.height() + 1);
    canvas.rectangle(0, 0, w, h);
    canvas.setFont(kTitleFontName, kTitlePointSize, true, kTitleColor);
    canvas.textOut(titleX, 2, title);
}

}  // namespace kelvane
