#pragma once
// Shows a panel's picture in the window, pixel for pixel.

#include <QWidget>

#include "ui/panels/panel_canvas.h"

namespace kelvane {

class PanelWidget : public QWidget {
    Q_OBJECT

public:
    // The widget takes the canvas's size and shows its picture; the canvas must
    // outlive the widget.
    explicit PanelWidget(const PanelCanvas& canvas, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Puts the canvas's current picture on the screen before returning, also
    // while a long computation keeps the event loop from running.
    void showNow();

protected:
    // Copies the picture and does nothing else: painting never changes what a
    // panel shows, only drawing on its canvas does.
    void paintEvent(QPaintEvent* event) override;

private:
    const PanelCanvas& canvas_;
};

}  // namespace kelvane
