#pragma once
// How a run shows itself in the window: every drawing goes onto the panel's
// picture and is put on the screen at once, because the run holds the event
// loop. A long run (ui/session/long_run.h) also lets the event loop take a turn
// between presentations, a few times a second, so that the window repaints,
// shows the run's progress and can stop it (the session's RunStops).

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <QElapsedTimer>

#include "model/model_parameters.h"
#include "run/chart_history.h"
#include "run/run_events.h"
#include "run/schedule_parameters.h"
#include "ui/panels/accessibility_chart.h"
#include "ui/panels/panel_canvas.h"
#include "ui/main_window/panel_widget.h"
#include "ui/panels/weight_draw_order.h"

class QLineEdit;
class QPlainTextEdit;

namespace kelvane {

struct WindowPanels {
    PanelCanvas& testPattern;
    PanelWidget& testPatternBox;
    PanelCanvas& activation;
    PanelWidget& activationBox;
    PanelCanvas& weights;
    PanelWidget& weightBox;
    PanelCanvas& chart;
    PanelWidget& accessibilityBox;
};

// What the run tells, drawn as the window has always drawn it: the accepted
// network's target and the empty chart, then after each block its number, the
// activations, the weights in the blocks that redraw them, and the chart's new
// segment. With several patterns the chart has a line per pattern and a legend,
// and the target panel shows the first pattern.
class WindowRunView final : public RunEvents {
public:
    // `model` and `schedule` must outlive the view; the window hands in its
    // experiment's, which an opened experiment replaces in place.
    WindowRunView(const WindowPanels& panels, const WeightDrawOrder& order,
                  const ModelParameters& model, const ScheduleParameters& schedule,
                  QLineEdit& trialBlockBox, QPlainTextEdit& memo);

    void NetworkAccepted(std::uint32_t seed, int attempts, std::span<const double> scores,
                         const NetworkState& net) override;
    // A run from an opened network starts as after a preparation, from the
    // network's latest scores; a run continued after block b draws the chart
    // of blocks 1..b from their scores, as the run drew them, and goes on from there.
    void NetworkResumed(std::uint32_t seed, int attempts, int block, int patterns,
                        std::span<const double> scores, const NetworkState& net) override;
    void BlockStarting(int block) override { ShowTrialBlock(block); }
    bool KeepGoing() override;
    void BlockLearned(int block, const NetworkState& net) override;
    void BlockScored(int block, std::span<const double> scores) override;
    void RunCompleted() override { ReportEndOfJob(); }

    // The drawings, each put on the screen at once.
    // The target pattern panel.
    void TestPatternFrame(const NetworkState& net);
    // The activation panel.
    void ActivationFrame(const NetworkState& net);
    // The weight panel.
    void WeightFrame(const NetworkState& net);
    // The empty chart, with the legend when the experiment has several patterns.
    void AccessibilityFrame();
    // Block `trial`'s segment of the chart, from the previous score to the current one.
    void DrawProcess(int trial, const ChartHistory& chart);
    // The number of the block about to run, in the trial-block box.
    void ShowTrialBlock(int block);
    // "Normal End of Job" in the memo.
    void ReportEndOfJob();

    // The chart's last two scores: the current run's, or the last run's once it ended.
    const ChartHistory& chart() const { return chart_; }
    // Every pattern's last two scores, in a run of several patterns.
    const PatternsChartHistory& patternsChart() const { return patternsChart_; }

    // For the run about to start: whether it takes turns at the event loop, and
    // what shows its progress (called with each block's number; may be empty).
    void BeginRun(bool takesTurns, std::function<void(int block)> progress);

private:
    WindowPanels panels_;
    const WeightDrawOrder& order_;
    bool severalPatterns() const { return model_.patternCount() > 1; }

    const ModelParameters& model_;
    const ScheduleParameters& schedule_;
    QLineEdit& trialBlockBox_;
    QPlainTextEdit& memo_;
    bool takesTurns_ = false;
    std::function<void(int)> progress_;
    QElapsedTimer sinceTurn_;
    ChartHistory chart_;
    PatternsChartHistory patternsChart_;
    std::vector<std::string> patternNames_;
    // Where the phases' names stand on the chart, which the lines pass behind.
    std::vector<CanvasBox> phaseNameBoxes_;
};

}  // namespace kelvane
