#pragma once
// The accessibility test of a block: the blanked units' target values and the
// values the other units complete them with, side by side, with r and z.

#include <QWidget>

#include <optional>

#include "model/accessibility_score.h"
#include "run/run_course.h"

class QBarSet;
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

    void showBlock(const RunCourse& course, int block);

    QLabel* Result;
    QChartView* Chart;
    SaveButtons* Save;

private:
    std::optional<BlankedCompletion> completion_;
    int blankedUnits_ = 0;
    QBarSet* target_;
    QBarSet* completed_;
    QLineSeries* zeroLine_;
    QBarCategoryAxis* units_;
};

}  // namespace kelvane
