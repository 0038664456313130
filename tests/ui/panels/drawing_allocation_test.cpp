// Drawing a panel allocates no memory once each of its texts has been drawn on that
// panel: squares, circles, lines and bars are written straight into the picture, and
// a title over the same pixels is copied from what its first drawing left there. The
// toolkit allocates whenever it lays out and rasterises a text (font, metrics,
// painter, pen, glyph layout), so only the first drawing of a text may allocate.

#include <gtest/gtest.h>

#include <functional>

#include "run/run_schedule.h"
#include "tests/support/allocation_count.h"
#include "ui/panels/accessibility_chart.h"
#include "ui/panels/panel_sizes.h"
#include "ui/panels/panels_run_view.h"
#include "ui/panels/pattern_frames.h"
#include "ui/panels/weight_frame.h"
#include "tests/support/default_parameters.h"

namespace kelvane {
namespace {

using testing::AllocationCount;

TEST(DrawingAllocation, TheCounterSeesTheToolkitAllocate) {
    // Otherwise every zero below would prove nothing: a text a canvas has never
    // drawn goes through the toolkit's painter.
    PanelCanvas canvas(kPatternPanelSize, kPatternPanelSize);
    const AllocationCount count;
    canvas.textOut(10, 10, QStringLiteral("never drawn before"));
    EXPECT_GT(count.made(), 0);
}

// A network as a run starts it and the same run at its end: the second drawing
// of each panel shows other colours and other scores than the first.
struct StartAndEnd {
    RunState start;
    RunState end;
    WeightDrawOrder order;

    StartAndEnd() {
        RandomSource random(5);
        ShuffleWeightOrder(order, random);
        RunEvents noView;
        PrepareRun(start, kDefaultRun, random, 5, noView);
        end = start;
        PerformRun(end, kDefaultRun, random, 5, noView);
    }
};

struct DrawingCase {
    const char* name;
    int width;
    int height;
    std::function<void(PanelCanvas&, const RunState&, const WeightDrawOrder&)> draw;
};

TEST(DrawingAllocation, NoPanelDrawingAllocatesOnceItsTextsAreDrawn) {
    const DrawingCase cases[] = {
        {"target", kPatternPanelSize, kPatternPanelSize,
         [](PanelCanvas& c, const RunState& s, const WeightDrawOrder&) {
             TestPatternFrame(c, s.network);
         }},
        {"activations", kPatternPanelSize, kPatternPanelSize,
         [](PanelCanvas& c, const RunState& s, const WeightDrawOrder&) {
             ActivationFrame(c, s.network);
         }},
        {"weights", kPatternPanelSize, kPatternPanelSize,
         [](PanelCanvas& c, const RunState& s, const WeightDrawOrder& order) {
             WeightFrame(c, s.network, order);
         }},
        {"empty chart", kChartWidth, kChartHeight,
         [](PanelCanvas& c, const RunState&, const WeightDrawOrder&) {
             AccessibilityFrame(c);
         }},
        {"chart step with its bar", kChartWidth, kChartHeight,
         [](PanelCanvas& c, const RunState& s, const WeightDrawOrder&) {
             DrawProcess(c, kDefaultRun.schedule, 56, ChartHistory{0.0, s.accessibilityScore});
         }},
    };
    const StartAndEnd states;
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(c.name);
        PanelCanvas canvas(c.width, c.height);
        c.draw(canvas, states.start, states.order);
        {
            const AllocationCount count;
            c.draw(canvas, states.end, states.order);
            EXPECT_EQ(count.made(), 0) << "drawing other values";
        }
        const AllocationCount count;
        c.draw(canvas, states.start, states.order);
        EXPECT_EQ(count.made(), 0) << "drawing the first values again";
    }
}

TEST(DrawingAllocation, ASecondRunWithAllItsDrawingsAllocatesNothing) {
    const StartAndEnd states;
    // Drawn on four panels as the window draws them.
    PanelPictures pictures;
    PanelsView view(pictures, states.order, kDefaultRun.schedule);
    RunState state;
    RandomSource random;
    PerformRun(state, kDefaultRun, random, 1, view);
    const AllocationCount count;
    PerformRun(state, kDefaultRun, random, 2, view);
    EXPECT_EQ(count.made(), 0);
}

// Three drawn patterns in two phases, drawn as the window draws several: the
// second run's presentations, tests, slot draws and drawings allocate nothing.
TEST(DrawingAllocation, ASecondRunOfSeveralPatternsAllocatesNothing) {
    const StartAndEnd states;
    RunParameters params = kDefaultRun;
    params.model.patterns = {{.name = "first", .parts = {}, .values = {}, .blanked = {}},
                             {.name = "second", .parts = {}, .values = {}, .blanked = {}},
                             {.name = "third", .parts = {}, .values = {}, .blanked = {}}};
    params.schedule.phases = {{.name = "both", .blocks = 4, .show = {0, 1}, .times = 3},
                              {.name = "the third", .blocks = 3, .show = {2}, .times = 10}};
    params.schedule.blocks = params.schedule.totalBlocks();
    params.schedule.chartFrom = 1;
    PanelPictures pictures;
    PanelsView view(pictures, states.order, params.schedule, {"first", "second", "third"});
    RunState state;
    RandomSource random;
    PerformRun(state, params, random, 1, view);
    const AllocationCount count;
    RunBlocksFrom(state, params, random, 1, view);
    EXPECT_EQ(count.made(), 0);
}

}  // namespace
}  // namespace kelvane
