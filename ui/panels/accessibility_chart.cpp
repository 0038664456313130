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

// The chart of several patterns.

namespace {

constexpr int kPatternLineWidth = 2;
constexpr int kLegendPointSize = 8;
constexpr int kLegendTop = 17;
constexpr int kSwatchWidth = 12;
constexpr int kSwatchHeight = 4;
constexpr int kLegendGap = 8;
constexpr int kBarTop = 230;
constexpr int kBarRows = 17;

// A segment of a pattern's line within the plot but behind the phases' names,
// which stand in one row along the plot's top, left to right. The plot is cut
// into boxes that leave the names out (the plot below their row, and the
// stretches of their row before, between and after them) and the segment is
// drawn once for each; the boxes do not overlap, and a pixel is set by the same
// rule whatever box it is drawn in, so without names this is the one plot box.
void SegmentBehindNames(PanelCanvas& canvas, QPoint from, QPoint to,
                        std::span<const CanvasBox> nameBoxes) {
    const CanvasBox plot{kAxisLeft + 1, kAxisTop, kAxisRight, kAxisRow};
    const auto draw = [&](const CanvasBox& box) {
        canvas.setLineClip(box);
        canvas.moveTo(from.x(), from.y());
        canvas.lineTo(to.x(), to.y());
    };
    if (nameBoxes.empty()) {
        draw(plot);
        return;
    }
    const int rowBottom = nameBoxes.front().y2;
    draw({plot.x1, rowBottom, plot.x2, plot.y2});
    int x = plot.x1;
    for (const CanvasBox& name : nameBoxes) {
        draw({x, plot.y1, name.x1, rowBottom});
        x = name.x2;
    }
    draw({x, plot.y1, plot.x2, rowBottom});
}

}  // namespace

void PatternsLegend(PanelCanvas& canvas, std::span<const std::string> names) {
    canvas.setFont(kTitleFontName, kLegendPointSize, false, Qt::black);
    canvas.setBrushColor(Qt::white);
    const QFontMetrics metrics(canvas.font(), &canvas.image());
    const int swatchTop = kLegendTop + (metrics.height() - kSwatchHeight) / 2;
    const int count = static_cast<int>(names.size());
    int x = LabelRight() + kLegendGap;
    for (int k = 0; k < count; ++k) {
        const QString name = QString::fromStdString(names[static_cast<std::size_t>(k)]);
        const int width = kSwatchWidth + 3 + metrics.horizontalAdvance(name);
        // The last entry that fits leaves room for the count of the rest.
        const QString rest = QStringLiteral("+%1 more").arg(count - k);
        const bool last = k == count - 1;
        const int needed = last ? width : width + kLegendGap + metrics.horizontalAdvance(rest);
        if (x + needed > kAxisRight) {
            canvas.setFontColor(Qt::black);
            canvas.textOut(x, kLegendTop, rest);
            break;
        }
        const QColor color = PatternColor(static_cast<std::size_t>(k));
        canvas.setPenColor(color);
        canvas.setBrushColor(color);
        canvas.rectangle(x, swatchTop, x + kSwatchWidth, swatchTop + kSwatchHeight);
        canvas.setBrushColor(Qt::white);
        canvas.setFontColor(Qt::black);
        canvas.textOut(x + kSwatchWidth + 3, kLegendTop, name);
        x += width + kLegendGap;
    }
}

void PhaseMarks(PanelCanvas& canvas, const ScheduleParameters& schedule,
                std::vector<CanvasBox>& nameBoxes) {
    // Filled anew in place: a run's start allocates nothing once a run has.
    nameBoxes.clear();
    const QColor faint(190, 190, 190);
    const QColor nameColor(110, 110, 110);
    canvas.setFont(kTitleFontName, kLegendPointSize, false, nameColor);
    canvas.setBrushColor(Qt::white);
    const QFontMetrics metrics(canvas.font(), &canvas.image());
    const int blocks = schedule.blocks;
    int first = 1;
    const auto count = static_cast<int>(schedule.phases.size());
    for (int k = 0; k < count; ++k) {
        const SchedulePhase& phase = schedule.phases[static_cast<std::size_t>(k)];
        const int last = first + phase.blocks - 1;
        // From half a block before the phase's first block to half a block
        // after its last, as its bars reach.
        const int left = k == 0 ? kAxisLeft + 1 : ColumnOfSevenths(7LL * first - 3, blocks);
        const int right = ColumnOfSevenths(7LL * last + 4, blocks);
        if (k > 0) {
            canvas.setPenColor(faint);
            canvas.moveTo(left - 1, kAxisTop);
            canvas.lineTo(left - 1, kAxisRow);
        }
        const QString name = QString::fromStdString(phase.name);
        const int advance = name.isEmpty() ? 0 : metrics.horizontalAdvance(name);
        if (!name.isEmpty() && left + 3 + advance < right) {
            canvas.setFontColor(nameColor);
            canvas.textOut(left + 3, kAxisTop + 1, name);
            // The name's cells, filled white by the brush, and a pixel round
            // them up to the plot's top, so that no line touches a letter.
            nameBoxes.push_back(
                {left + 2, kAxisTop, left + 4 + advance, kAxisTop + 2 + metrics.height()});
        }
        first = last + 1;
    }
}

void DrawPatternsProcess(PanelCanvas& canvas, const ScheduleParameters& schedule, int trialBlock,
                         const PatternsChartHistory& history,
                         std::span<const CanvasBox> nameBoxes) {
    if (trialBlock < schedule.chartFrom)
        return;
    const int blocks = schedule.blocks;
    const int patterns = static_cast<int>(history.CurrentScores.size());
    canvas.setPenWidth(kPatternLineWidth);
    for (int k = patterns - 1; k >= 0; --k) {
        const double previous = history.PreviousScores[static_cast<std::size_t>(k)];
        const double current = history.CurrentScores[static_cast<std::size_t>(k)];
        if (std::isnan(previous) || std::isnan(current))
            continue;
        canvas.setPenColor(PatternColor(static_cast<std::size_t>(k)));
        SegmentBehindNames(canvas, QPoint(ChartX(trialBlock - 1, blocks), ChartY(previous)),
                           QPoint(ChartX(trialBlock, blocks), ChartY(current)), nameBoxes);
    }
    canvas.clearLineClip();
    canvas.setPenWidth(1);

    // The patterns the block showed, in the order the block drew their slots.
    std::span<const int> shown;
    static constexpr int kFirstOnly[] = {0};
    if (schedule.phases.empty()) {
        if (schedule.isTargetBlock(trialBlock))
            shown = kFirstOnly;
    } else if (const SchedulePhase* phase = schedule.phaseOf(trialBlock)) {
        shown = phase->show;
    }
    if (shown.empty())
        return;
    int left = ColumnOfSevenths(7LL * trialBlock - 4, blocks);
    int right = ColumnOfSevenths(7LL * trialBlock + 4, blocks);
    if (right <= left) {
        left = ChartX(trialBlock, blocks);
        right = left + 1;
    }
    const int strips = static_cast<int>(shown.size());
    for (int j = 0; j < strips; ++j) {
        const int top = kBarTop + kBarRows * j / strips;
        const int bottom = kBarTop + kBarRows * (j + 1) / strips;
        if (bottom <= top)
            continue;
        const QColor color =
            PatternColor(static_cast<std::size_t>(shown[static_cast<std::size_t>(j)]));
        canvas.setPenColor(color);
        canvas.setBrushColor(color);
        canvas.rectangle(left, top, right, bottom);
    }
}

}  // namespace kelvane
