#include "ui/accessibility_chart.h"

#include <cmath>

#include "run/run_schedule.h"
#include "ui/panel_frame.h"
#include "ui/panel_sizes.h"

namespace kelvane {

namespace {

constexpr int kFirstChartedBlock = 26;
constexpr int kLineWidth = 4;
constexpr int kLabelPointSize = 10;

// Rounds to the nearest integer, a half going to the even neighbour, without
// relying on the floating-point environment's rounding mode.
double RoundHalfEven(double x) {
    const double below = std::floor(x);
    const double fraction = x - below;  // exact for every finite double
    if (fraction > 0.5)
        return below + 1.0;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

}  // namespace

int ChartY(double score) {
    const double offset = RoundHalfEven(70.0 * score);
    const double y = 140.0 - offset;
    const double limit = PanelCanvas::kCoordinateLimit;
    if (!(y > -limit))
        return -PanelCanvas::kCoordinateLimit;
    if (!(y < limit))
        return PanelCanvas::kCoordinateLimit;
    return static_cast<int>(y);
}

void AccessibilityFrame(PanelCanvas& canvas) {
    PanelFrame(canvas, kChartTitle, kChartWidth / 2 - 70);
    canvas.setPenColor(Qt::black);
    canvas.moveTo(10, 30);
    canvas.lineTo(10, kChartHeight - 20);
    canvas.moveTo(10, kChartHeight - 20);
    canvas.lineTo(kChartWidth - 10, kChartHeight - 20);
    // Name and bold stay as the title set them.
    canvas.setFontColor(Qt::black);
    canvas.setFontSize(kLabelPointSize);
    canvas.textOut(10, 16, QStringLiteral("accessibility"));
    canvas.textOut(kChartWidth / 2 - 30, kChartHeight - 15, QStringLiteral("trial"));
}

void DrawProcess(PanelCanvas& canvas, int trialBlock, const ChartHistory& history) {
    if (trialBlock < kFirstChartedBlock)
        return;
    canvas.setPenColor(Qt::red);
    if (!std::isnan(history.PreviousScore) && !std::isnan(history.CurrentScore)) {
        canvas.setPenWidth(kLineWidth);
        canvas.moveTo(ChartX(trialBlock - 1), ChartY(history.PreviousScore));
        canvas.lineTo(ChartX(trialBlock), ChartY(history.CurrentScore));
        canvas.setPenWidth(1);
    }
    // The bars mark the blocks that present the target.
    if (IsTargetBlock(trialBlock))
        DrawTargetMarker(canvas, ChartX(trialBlock));
}

void DrawTargetMarker(PanelCanvas& canvas, int x) {
    canvas.setPenColor(Qt::blue);
    canvas.setBrushColor(Qt::blue);
    canvas.rectangle(x - 4, 230, x + 4, 247);
}

}  // namespace kelvane
