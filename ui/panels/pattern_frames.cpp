#include "ui/panels/pattern_frames.h"

#include "ui/panels/panel_frame.h"
#include "ui/panels/panel_sizes.h"
#include "ui/panels/unit_grid.h"
#include "ui/panels/value_color.h"

namespace kelvane {

namespace {
// Circles narrower than this have no black outline.
constexpr int kSmallestOutlined = 6;
}  // namespace

CanvasBox UnitCircle(int unit) { return GridCircle(GridFor(kDefaultUnits), unit); }

void UnitPatternFrame(PanelCanvas& canvas, const QString& title, std::span<const double> values) {
    PanelFrame(canvas, title, kPatternPanelSize / 2 - 50);
    const UnitGrid grid = GridFor(static_cast<int>(values.size()));
    if (!grid.showsAll()) {
        // Under the title: which units the circles are.
        canvas.setFontSize(kShownUnitsPointSize);
        canvas.textOut(kShownUnitsX, kShownUnitsY,
                       QStringLiteral("units 1-%1 of %2").arg(grid.shown).arg(grid.units));
    }
    // The outline keeps the black pen that the frame set, except on circles too
    // small to show a colour inside one: those are drawn in their colour alone.
    const bool outlined = GridCircle(grid, 1).x2 - GridCircle(grid, 1).x1 >= kSmallestOutlined;
    for (int unit = 1; unit <= grid.shown; ++unit) {
        const CanvasBox box = GridCircle(grid, unit);
        const QColor color = ValueColor(values[unit - 1]);
        canvas.setBrushColor(color);
        if (!outlined)
            canvas.setPenColor(color);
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
