#pragma once
// A run drawn as the window draws it: the same drawing after the same step of the
// run, into the same four panel pictures, only without the widgets that put the
// pictures on a screen.

#include "run/run_view.h"
#include "ui/panels/accessibility_chart.h"
#include "ui/panels/panel_canvas.h"
#include "ui/panels/panel_sizes.h"
#include "ui/panels/pattern_frames.h"
#include "ui/panels/weight_draw_order.h"
#include "ui/panels/weight_frame.h"

namespace kelvane {

struct PanelPictures {
    PanelCanvas target{kPatternPanelSize, kPatternPanelSize};
    PanelCanvas activation{kPatternPanelSize, kPatternPanelSize};
    PanelCanvas weights{kPatternPanelSize, kPatternPanelSize};
    PanelCanvas chart{kChartWidth, kChartHeight};
};

class PanelsView final : public RunView {
public:
    PanelsView(PanelPictures& panels, const WeightDrawOrder& order,
               const ScheduleParameters& schedule)
        : panels_(panels), order_(order), schedule_(schedule) {}

    void TestPatternFrame(const NetworkState& net) override {
        kelvane::TestPatternFrame(panels_.target, net);
    }
    void ActivationFrame(const NetworkState& net) override {
        kelvane::ActivationFrame(panels_.activation, net);
    }
    void WeightFrame(const NetworkState& net) override {
        kelvane::WeightFrame(panels_.weights, net, order_);
    }
    void AccessibilityFrame() override { kelvane::AccessibilityFrame(panels_.chart); }
    void DrawProcess(int trial, const ChartHistory& chart) override {
        kelvane::DrawProcess(panels_.chart, schedule_, trial, chart);
    }

private:
    PanelPictures& panels_;
    const WeightDrawOrder& order_;
    const ScheduleParameters& schedule_;
};

}  // namespace kelvane
