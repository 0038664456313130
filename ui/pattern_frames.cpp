/*
 * Draws a network's target and activation as rows of coloured circles; both go through one
 * routine, which lays down the titled frame and then places and colours a circle per unit.
 */
#include "ui/pattern_frames.h"

#include "ui/panel_frame.h"
#include "ui/panel_sizes.h"
#include "ui/value_color.h"

namespace kelvane {

namespace {
constexpr int kUnitsPerRow = 8;
constexpr int kCircleRadius = 8;
}  // namespace

// The column counts from 1 but the row from 0: unit 10 has column 2 and row 1, hence centre (60,
// 70) and box (52, 62) to (68, 78).
CanvasBox UnitCircle(int unit) {
    const int column = (unit - 1) % kUnitsPerRow + 1;
    const int row = (unit - 1) / kUnitsPerRow;
    const int cx = 20 * column + 20;
    const int cy = 20 * row + 50;
    return {cx - kCircleRadius, cy - kCircleRadius, cx + kCircleRadius, cy + kCircleRadius};
}

void UnitPatternFrame(PanelCanvas& canvas, const QString& title, const UnitValues& values) {
    PanelFrame(canvas, title, kPatternPanelSize / 2 - 50);
    // The outline keeps the black pen that the frame set.
    for (int unit = 1; unit <= kDefaultUnits; ++unit) {
        const CanvasBox box = UnitCircle(unit);
        canvas.setBrushColor(ValueColor(values[unit - 1]));
        canvas.ellipse(box.x1, box.y1, box.x2, box.y2);
    }
}

void TestPatternFrame(PanelCanvas& canvas, const NetworkState& net) {
    UnitPatternFrame(canvas, kTargetTitle, net.TargetPattern);
}

void ActivationFrame(PanelCanvas& canvas, const NetworkState& net) {
    UnitPatternFrame(canvas, kActivationTitle, net.Activation);
}

}  // namespace kelvane
