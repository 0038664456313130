#include "ui/panels/weight_frame.h"

#include "ui/panels/panel_frame.h"
#include "ui/panels/panel_sizes.h"
#include "ui/panels/value_color.h"

namespace kelvane {

namespace {

// The matrix's top-left corner and its largest extent.
constexpr int kMatrixLeft = 10;
constexpr int kMatrixTop = 17;
constexpr int kMatrixExtent = 200;

// The mean of the weights from the senders of row `row` to the receivers of
// column `column` of a panel `side` cells across, summed in ascending order.
double BlockMean(const NetworkState& net, int side, int row, int column) {
    const long units = net.Units();
    const int firstSender = static_cast<int>(row * units / side);
    const int endSender = static_cast<int>((row + 1) * units / side);
    const int firstReceiver = static_cast<int>(column * units / side);
    const int endReceiver = static_cast<int>((column + 1) * units / side);
    double sum = 0.0;
    for (int r = firstReceiver; r < endReceiver; ++r)
        for (int s = firstSender; s < endSender; ++s)
            sum += net.Weights[r][s];
    return sum / static_cast<double>((endReceiver - firstReceiver) * (endSender - firstSender));
}

void DrawCell(PanelCanvas& canvas, const NetworkState& net, int side, int cell) {
    const int sending = (cell - 1) / side + 1;
    const int receiving = (cell - 1) % side + 1;
    const double value = side == net.Units() ? net.Weights[receiving - 1][sending - 1]
                                             : BlockMean(net, side, sending - 1, receiving - 1);
    const QColor color = ValueColor(value);
    canvas.setPenColor(color);
    canvas.setBrushColor(color);
    const CanvasBox box = WeightCell(net.Units(), sending, receiving);
    canvas.rectangle(box.x1, box.y1, box.x2, box.y2);
}

}  // namespace

int WeightCellSize(int units) { return units <= kMatrixExtent ? kMatrixExtent / units : 1; }

CanvasBox WeightCell(int units, int row, int column) {
    const int size = WeightCellSize(units);
    const int x = kMatrixLeft + size * (column - 1);
    const int y = kMatrixTop + size * (row - 1);
    return {x, y, x + size, y + size};
}

CanvasBox WeightSquare(int sending, int receiving) {
    return WeightCell(kDefaultUnits, sending, receiving);
}

void WeightFrame(PanelCanvas& canvas, const NetworkState& net, const WeightDrawOrder& order) {
    const int side = WeightCellsPerSide(net.Units());
    const int cells = side * side;
    PanelFrame(canvas, side < net.Units() ? kWeightMeansTitle : kWeightTitle,
               kPatternPanelSize / 2 - 70);
    if (static_cast<int>(order.order.size()) != cells) {
        // An order made for another size: every cell in ascending order instead.
        for (int cell = 1; cell <= cells; ++cell)
            DrawCell(canvas, net, side, cell);
        return;
    }
    for (const int cell : order.order) {
        // An order that was never shuffled holds zeros; they name no cell, and
        // drawing nothing for them is safer than reading outside the matrix.
        if (cell < 1 || cell > cells)
            continue;
        DrawCell(canvas, net, side, cell);
    }
}

}  // namespace kelvane
