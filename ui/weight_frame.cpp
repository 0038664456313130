#include "ui/weight_frame.h"

#include "ui/panel_frame.h"
#include "ui/panel_sizes.h"
#include "ui/value_color.h"

namespace kelvane {

CanvasBox WeightSquare(int sending, int receiving) {
    return {5 * receiving + 5, 5 * sending + 12, 5 * receiving + 10, 5 * sending + 17};
}

void WeightFrame(PanelCanvas& canvas, const NetworkState& net, const WeightDrawOrder& order) {
    PanelFrame(canvas, kWeightTitle, kPatternPanelSize / 2 - 70);
    for (const int cell : order.order) {
        // An order that was never shuffled holds zeros; they name no cell, and
        // drawing nothing for them is safer than reading outside the matrix.
        if (cell < 1 || cell > kWeightCells)
            continue;
        const int sending = (cell - 1) / kDefaultUnits + 1;
        const int receiving = (cell - 1) % kDefaultUnits + 1;
        const QColor color = ValueColor(net.Weights[receiving - 1][sending - 1]);
        canvas.setPenColor(color);
        canvas.setBrushColor(color);
        const CanvasBox box = WeightSquare(sending, receiving);
        canvas.rectangle(box.x1, box.y1, box.x2, box.y2);
    }
}

}  // namespace kelvane
