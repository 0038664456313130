#pragma once
// How a run shows itself in the window: every drawing goes onto the panel's
// picture and is put on the screen at once, because the run holds the event
// loop. A long run (long_run.h) also lets the event loop take a turn between
// presentations, a few times a second, so that the window repaints, shows the
// run's progress and can stop it.

#include <cstdint>
#include <functional>

#include <QElapsedTimer>

#include "run/run_view.h"
#include "run/schedule_parameters.h"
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

class WindowRunView final : public RunView {
public:
    // `schedule` must outlive the view; the window hands in its experiment's.
    WindowRunView(const WindowPanels& panels, const WeightDrawOrder& order,
                  const ScheduleParameters& schedule, QLineEdit& trialBlockBox,
                  QPlainTextEdit& memo);

    void PreparationAccepted(std::uint32_t seed, int attempts, double score) override;
    void TestPatternFrame(const NetworkState& net) override;
    void ActivationFrame(const NetworkState& net) override;
    void WeightFrame(const NetworkState& net) override;
    void AccessibilityFrame() override;
    void DrawProcess(int trial, const ChartHistory& chart) override;
    void ShowTrialBlock(int block) override;
    void ReportEndOfJob() override;
    bool KeepGoing() override;

    // For the run about to start: whether it takes turns at the event loop, and
    // what shows its progress (called with each block's number; may be empty).
    void BeginRun(bool takesTurns, std::function<void(int block)> progress);
    // The run stops at its next presentation.
    void RequestStop() { stopRequested_ = true; }

private:
    WindowPanels panels_;
    const WeightDrawOrder& order_;
    const ScheduleParameters& schedule_;
    QLineEdit& trialBlockBox_;
    QPlainTextEdit& memo_;
    bool takesTurns_ = false;
    bool stopRequested_ = false;
    std::function<void(int)> progress_;
    QElapsedTimer sinceTurn_;
};

}  // namespace kelvane
