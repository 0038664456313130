#pragma once
// How one presentation settled: every unit's activation over the cycles, and
// the largest change per cycle on a log scale. Recomputed on demand by
// replaying the run from its seed (and the network it began from, if it did not
// prepare one) up to that presentation.

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "run/presentation_replay.h"
#include "run/run_course.h"

class QChartView;
class QLabel;
class QLineSeries;
class QSpinBox;

namespace kelvane {

class SaveButtons;

class SettlingView : public QWidget {
    Q_OBJECT

public:
    explicit SettlingView(QWidget* parent = nullptr);

    // Shows presentation Presentation of `block`; block 0 has none. `start`:
    // where the run began when it began from a kept network; null for a run
    // that prepared its own.
    void showBlock(std::shared_ptr<const RunCourse> course, int block,
                   std::shared_ptr<const StartPoint> start = nullptr);
    // The replay shown, if any.
    const std::optional<PresentationReplay>& replay() const { return replay_; }

    QSpinBox* Presentation;
    QLabel* Status;
    QChartView* Activations;
    QChartView* Changes;
    SaveButtons* Save;

private:
    void replayPresentation();
    void clearCharts();
    // One line per unit of the replayed network.
    void ensureUnitSeries(int units);

    std::shared_ptr<const RunCourse> course_;
    std::shared_ptr<const StartPoint> start_;
    int block_ = 0;
    std::optional<PresentationReplay> replay_;
    std::vector<QLineSeries*> unitSeries_;
    QLineSeries* changeSeries_;
    QWidget* charts_;
};

}  // namespace kelvane
