/*
 * Checks that a PanelWidget shows its canvas pixel for pixel at the canvas's own size, and that
 * showNow() paints synchronously. The tests draw on the canvas after the widget is built, so the
 * widget has to follow the live canvas, not a picture taken at construction.
 */
#include "ui/main_window/panel_widget.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QWindow>

#include "ui/panels/accessibility_chart.h"
#include "ui/panels/panel_sizes.h"
#include "tests/support/default_parameters.h"

namespace kelvane {
namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on; true would swallow the paint being counted.
        return false;
    }
};

// QImage's == compares formats as well as pixels, so the grab is converted before it is compared.
QImage Shown(PanelWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(PanelWidget, ShowsThePictureOneToOne) {
    PanelCanvas canvas(kChartWidth, kChartHeight);
    AccessibilityFrame(canvas);
    PanelWidget widget(canvas);
    EXPECT_EQ(widget.size(), QSize(kChartWidth, kChartHeight));
    EXPECT_EQ(widget.sizeHint(), QSize(kChartWidth, kChartHeight));
    EXPECT_EQ(Shown(widget), canvas.image());

    DrawProcess(canvas, kDefaultRun.schedule, 26, ChartHistory{0.5, -0.5});
    EXPECT_EQ(Shown(widget), canvas.image());
}

TEST(PanelWidget, ShowNowPaintsBeforeReturning) {
    PanelCanvas canvas(kPatternPanelSize, kPatternPanelSize);
    PanelWidget widget(canvas);
    widget.show();
    // Let the platform put the window on its (off-screen) display.
    for (int i = 0; i < 100 && !widget.windowHandle()->isExposed(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    ASSERT_TRUE(widget.windowHandle()->isExposed());
    // Counting starts after the pending events are drained, so paints caused by the window's first
    // exposure are not included.
    PaintCounter counter;
    widget.installEventFilter(&counter);
    canvas.rectangle(10, 10, 50, 50);
    widget.showNow();  // no event loop turn in between
    EXPECT_EQ(counter.paints, 1);
}

}  // namespace
}  // namespace kelvane
