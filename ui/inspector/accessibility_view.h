#pragma once
// The accessibility test of a block: the blanked units' target values and the
// values the other units complete them with, side by side, with r and z. In a
// run of several patterns a chooser picks the pattern whose test is shown.

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "model/accessibility_score.h"
#include "model/pattern_store.h"
#include "run/run_course.h"

class QBarSet;
class QComboBox;
class QBarCategoryAxis;
class QChartView;
class QLabel;
class QLineSeries;

namespace kelvane {

class SaveButtons;

class AccessibilityView : public QWidget {
    Q_OBJECT

public:
    explicit AccessibilityView(QWidget* parent = nullptr);

    // `course` must stay alive until another is shown: the chooser shows its
    // block again.
    // Block 0 is the network the preparation accepted, or the one the run
    // started from (`startedFromNetwork`).
    void showBlock(const RunCourse& course, int block, bool startedFromNetwork = false);
    // The network's patterns of a run of several (the chooser lists them);
    // null for a run of one, whose course holds its target.
    void setPatterns(std::shared_ptr<const PatternStore> patterns);

    // Hidden unless the run has several patterns.
    QWidget* PatternRow;
    QComboBox* PatternChooser;
    QLabel* Result;
    QChartView* Chart;
    SaveButtons* Save;

private:
    // Pattern `pattern`'s test (several patterns); fills completion_ and the
    // blanked units, or says why there is none.
    bool testPattern(const RunCourse& course, const NetworkState& after, int pattern);

    std::optional<BlankedCompletion> completion_;
    int blankedUnits_ = 0;
    // The blanked units (0-based) of the shown test of one of several patterns;
    // empty for one pattern, whose test blanks units 1..blankedUnits_.
    std::vector<int> blanked_;
    std::shared_ptr<const PatternStore> patterns_;
    const RunCourse* course_ = nullptr;
    int block_ = 0;
    bool startedFromNetwork_ = false;
    QBarSet* target_;
    QBarSet* completed_;
    QLineSeries* zeroLine_;
    QBarCategoryAxis* units_;
};

}  // namespace kelvane
