#include "ui/panels/accessibility_chart.h"

#include <cmath>

#include <QFontMetrics>

#include "ui/panels/panel_frame.h"
#include "ui/panels/panel_sizes.h"

namespace kelvane {

namespace {

constexpr int kLineWidth = 4;
// The axis runs 399 columns; the default schedule's 57 blocks are 7 columns apart.
constexpr int kAxisColumns = 399;
constexpr int kAxisLeft = 10;
constexpr int kLabelPointSize = 10;
constexpr int kAxisTop = 30;
constexpr int kAxisRow = kChartHeight - 20;
constexpr int kAxisRight = kChartWidth - 10;
constexpr int kLabelX = 10;
constexpr int kLabelY = 16;
const QString kVerticalLabel = QStringLiteral("accessibility");

// A column right of the vertical axis's label, in the font the frame writes it
// in, one pixel clear of it. Measured once: the font substitutes never change.
int LabelRight() {
    static const int right = [] {
        PanelCanvas measure(1, 1);
        measure.setFont(kTitleFontName, kLabelPointSize, true, Qt::black);
        const QFontMetrics metrics(measure.font(), &measure.image());
        return kLabelX + metrics.horizontalAdvance(kVerticalLabel) + 1;
    }();
    return right;
}

// The line stays between the axes: never left of the vertical one, never on or
// below the horizontal one, where it would cross the bars and the "trial"
// label. Above the top of the vertical axis a far-out score still shows, as far
// as the panel reaches, so that it reads as far out rather than flattened, but
// never over the "accessibility" label. The segment is drawn once for each of
// the two boxes; they do not overlap.
void ClippedSegment(PanelCanvas& canvas, QPoint from, QPoint to) {
    const CanvasBox boxes[] = {{kAxisLeft + 1, kAxisTop, kAxisRight, kAxisRow},
                               {LabelRight(), 0, kAxisRight, kAxisTop}};
    for (const CanvasBox& box : boxes) {
        canvas.setLineClip(box);
        canvas.moveTo(from.x(), from.y());
        canvas.lineTo(to.x(), to.y());
    }
    canvas.clearLineClip();
}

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

// numerator / denominator (both positive) rounded to the nearest integer,
// halves to even, in exact integer arithmetic.
long long RoundedQuotient(long long numerator, long long denominator) {
    const long long quotient = numerator / denominator;
    const long long twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

// A position given in sevenths of a block, as a column.
int ColumnOfSevenths(long long sevenths, int blocks) {
    return kAxisLeft + static_cast<int>(RoundedQuotient(sevenths * (kAxisColumns / 7), blocks));
}

}  // namespace

int ChartX(int block, int blocks) { return ColumnOfSevenths(7LL * block, blocks); }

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
    canvas.textOut(kLabelX, kLabelY, kVerticalLabel);
    canvas.textOut(kChartWidth / 2 - 30, kChartHeight - 15, QStringLiteral("trial"));
}

void DrawProcess(PanelCanvas& canvas, const ScheduleParameters& schedule, int trialBlock,
                 const ChartHistory& history) {
    if (trialBlock < schedule.chartFrom)
        return;
    const int blocks = schedule.blocks;
    canvas.setPenColor(Qt::red);
    if (!std::isnan(history.PreviousScore) && !std::isnan(history.CurrentScore)) {
        canvas.setPenWidth(kLineWidth);
        ClippedSegment(canvas, QPoint(ChartX(trialBlock - 1, blocks), ChartY(history.PreviousScore)),
                       QPoint(ChartX(trialBlock, blocks), ChartY(history.CurrentScore)));
        canvas.setPenWidth(1);
    }
    // The bars mark the blocks that present the target.
    if (schedule.isTargetBlock(trialBlock))
        DrawTargetMarker(canvas, trialBlock, blocks);
}

void DrawTargetMarker(PanelCanvas& canvas, int block, int blocks) {
    // 4/7 of a block either side of the block's column; the rectangle leaves out
    // its right edge.
    int left = ColumnOfSevenths(7LL * block - 4, blocks);
    int right = ColumnOfSevenths(7LL * block + 4, blocks);
    if (right <= left) {
        // Narrower than a column: the block's own column.
        left = ChartX(block, blocks);
        right = left + 1;
    }
    canvas.setPenColor(Qt::blue);
    canvas.setBrushColor(Qt::blue);
    canvas.rectangle(left, 230, right, 247);
}

}  // namespace kelvane
