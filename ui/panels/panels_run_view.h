#pragma once
// A run drawn as the window draws it: the same drawing after the same step of the
// run, into the same four panel pictures, only without the widgets that put the
// pictures on a screen.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "run/chart_history.h"
#include "run/run_events.h"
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

// With several `patternNames` (the experiment's), the chart draws a line per
// pattern with a legend and the phases, as the window does.
class PanelsView final : public RunEvents {
public:
    PanelsView(PanelPictures& panels, const WeightDrawOrder& order,
               const ScheduleParameters& schedule, std::vector<std::string> patternNames = {})
        : panels_(panels),
          order_(order),
          schedule_(schedule),
          patternNames_(std::move(patternNames)) {}

    void NetworkAccepted(std::uint32_t /*seed*/, int /*attempts*/, std::span<const double> scores,
                         const NetworkState& net) override {
        TestPatternFrame(panels_.target, net);
        chart_.CurrentScore = scores.front();
        AccessibilityFrame(panels_.chart);
        if (severalPatterns()) {
            patternsChart_.start(scores);
            PatternsLegend(panels_.chart, patternNames_);
            PhaseMarks(panels_.chart, schedule_, phaseNameBoxes_);
        }
    }
    void BlockLearned(int block, const NetworkState& net) override {
        ActivationFrame(panels_.activation, net);
        if (schedule_.redrawsWeights(block))
            WeightFrame(panels_.weights, net, order_);
    }
    void BlockScored(int block, std::span<const double> scores) override {
        chart_.shift(scores.front());
        if (severalPatterns()) {
            patternsChart_.shift(scores);
            DrawPatternsProcess(panels_.chart, schedule_, block, patternsChart_, phaseNameBoxes_);
            return;
        }
        DrawProcess(panels_.chart, schedule_, block, chart_);
    }

private:
    bool severalPatterns() const { return patternNames_.size() > 1; }

    PanelPictures& panels_;
    const WeightDrawOrder& order_;
    const ScheduleParameters& schedule_;
    std::vector<std::string> patternNames_;
    ChartHistory chart_;
    PatternsChartHistory patternsChart_;
    // Where the phases' names stand, which the lines pass behind.
    std::vector<CanvasBox> phaseNameBoxes_;
};

}  // namespace kelvane
