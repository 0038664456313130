#include "ui/main_window/window_run_view.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/panels/accessibility_chart.h"
#include "ui/panels/pattern_frames.h"
#include "ui/panels/weight_frame.h"

namespace kelvane {

WindowRunView::WindowRunView(const WindowPanels& panels, const WeightDrawOrder& order,
                             const ScheduleParameters& schedule, QLineEdit& trialBlockBox,
                             QPlainTextEdit& memo)
    : panels_(panels),
      order_(order),
      schedule_(schedule),
      trialBlockBox_(trialBlockBox),
      memo_(memo) {}

void WindowRunView::PreparationAccepted(std::uint32_t seed, int /*attempts*/, double /*score*/) {
    // The seed is the key to repeating this run; it rides on the chart, where a
    // curious user hovers, without changing what the window shows.
    const QString s = QString::number(seed);
    panels_.accessibilityBox.setToolTip(
        QStringLiteral("Seed of this run: %1\nRepeat it with: kelvane --seed %1, "
                       "or kelvane-batch --seed %1 --runs 1")
            .arg(s));
}

void WindowRunView::TestPatternFrame(const NetworkState& net) {
    kelvane::TestPatternFrame(panels_.testPattern, net);
    panels_.testPatternBox.showNow();
}

void WindowRunView::ActivationFrame(const NetworkState& net) {
    kelvane::ActivationFrame(panels_.activation, net);
    panels_.activationBox.showNow();
}

void WindowRunView::WeightFrame(const NetworkState& net) {
    kelvane::WeightFrame(panels_.weights, net, order_);
    panels_.weightBox.showNow();
}

void WindowRunView::AccessibilityFrame() {
    kelvane::AccessibilityFrame(panels_.chart);
    panels_.accessibilityBox.showNow();
}

void WindowRunView::DrawProcess(int trial, const ChartHistory& chart) {
    kelvane::DrawProcess(panels_.chart, schedule_, trial, chart);
    panels_.accessibilityBox.showNow();
}

void WindowRunView::ShowTrialBlock(int block) {
    trialBlockBox_.setText(QString::number(block));
    trialBlockBox_.repaint();
}

void WindowRunView::ReportEndOfJob() { memo_.appendPlainText(QStringLiteral("Normal End of Job")); }

}  // namespace kelvane
