#include "ui/main_window/window_run_view.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/panels/accessibility_chart.h"
#include "ui/panels/pattern_frames.h"
#include "ui/panels/weight_frame.h"

namespace kelvane {

namespace {
// Milliseconds between two turns of the event loop during a long run.
constexpr qint64 kTurnInterval = 40;
}  // namespace

WindowRunView::WindowRunView(const WindowPanels& panels, const WeightDrawOrder& order,
                             const ModelParameters& model, const ScheduleParameters& schedule,
                             QLineEdit& trialBlockBox, QPlainTextEdit& memo)
    : panels_(panels),
      order_(order),
      model_(model),
      schedule_(schedule),
      trialBlockBox_(trialBlockBox),
      memo_(memo) {}

void WindowRunView::NetworkAccepted(std::uint32_t seed, int /*attempts*/,
                                    std::span<const double> scores, const NetworkState& net) {
    // The seed is the key to repeating this run; it rides on the chart, where a
    // curious user hovers, without changing what the window shows.
    const QString s = QString::number(seed);
    panels_.accessibilityBox.setToolTip(
        QStringLiteral("Seed of this run: %1\nRepeat it with: kelvane --seed %1, "
                       "or kelvane-batch --seed %1 --runs 1")
            .arg(s));
    // The target panel shows the target this run presents, so it is drawn once
    // the network has qualified; then the empty chart, from the accepted score.
    TestPatternFrame(net);
    chart_.CurrentScore = scores.front();
    if (severalPatterns())
        patternsChart_.start(scores);
    AccessibilityFrame();
}

void WindowRunView::NetworkResumed(std::uint32_t seed, int attempts, int block, int patterns,
                                   std::span<const double> scores, const NetworkState& net) {
    const auto count = static_cast<std::size_t>(patterns);
    if (block == 0) {
        NetworkAccepted(seed, attempts, scores.last(count), net);
        return;
    }
    // The chart the run had drawn by block `block`, segment by segment from
    // the same scores, so that the continued run ends with the chart of the
    // run made in one piece; it is put on the screen once, at the end.
    NetworkAccepted(seed, attempts, scores.first(count), net);
    for (int b = 1; b <= block; ++b) {
        const std::span<const double> row =
            scores.subspan(static_cast<std::size_t>(b) * count, count);
        chart_.shift(row.front());
        if (severalPatterns()) {
            patternsChart_.shift(row);
            kelvane::DrawPatternsProcess(panels_.chart, schedule_, b, patternsChart_,
                                         phaseNameBoxes_);
        } else {
            kelvane::DrawProcess(panels_.chart, schedule_, b, chart_);
        }
    }
    panels_.accessibilityBox.showNow();
}

void WindowRunView::BlockLearned(int block, const NetworkState& net) {
    ActivationFrame(net);
    if (schedule_.redrawsWeights(block))
        WeightFrame(net);
}

void WindowRunView::BlockScored(int block, std::span<const double> scores) {
    // One pattern: the chart draws the first tested pattern's score.
    chart_.shift(scores.front());
    if (severalPatterns()) {
        patternsChart_.shift(scores);
        kelvane::DrawPatternsProcess(panels_.chart, schedule_, block, patternsChart_,
                                     phaseNameBoxes_);
        panels_.accessibilityBox.showNow();
        return;
    }
    DrawProcess(block, chart_);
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
    if (severalPatterns()) {
        patternNames_.clear();
        for (const PatternDefinition& pattern : model_.patterns)
            patternNames_.push_back(pattern.name);
        PatternsLegend(panels_.chart, patternNames_);
        PhaseMarks(panels_.chart, schedule_, phaseNameBoxes_);
    }
    panels_.accessibilityBox.showNow();
}

void WindowRunView::DrawProcess(int trial, const ChartHistory& chart) {
    kelvane::DrawProcess(panels_.chart, schedule_, trial, chart);
    panels_.accessibilityBox.showNow();
}

void WindowRunView::ShowTrialBlock(int block) {
    trialBlockBox_.setText(QString::number(block));
    trialBlockBox_.repaint();
    if (progress_)
        progress_(block);
}

void WindowRunView::BeginRun(bool takesTurns, std::function<void(int)> progress) {
    takesTurns_ = takesTurns;
    progress_ = std::move(progress);
    // The first presentation takes a turn at once: what was waiting runs first.
    sinceTurn_.invalidate();
}

bool WindowRunView::KeepGoing() {
    // A quick run never turns the event loop: it holds the window as it always has.
    if (!takesTurns_)
        return true;
    if (!sinceTurn_.isValid() || sinceTurn_.elapsed() >= kTurnInterval) {
        QCoreApplication::processEvents();
        sinceTurn_.start();
    }
    // Whether a stop asked during the turn ends the run is the session's to say.
    return true;
}

void WindowRunView::ReportEndOfJob() { memo_.appendPlainText(QStringLiteral("Normal End of Job")); }

}  // namespace kelvane
