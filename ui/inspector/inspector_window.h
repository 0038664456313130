#pragma once
// The inspector: a second window that looks inside the last completed run. A
// block slider chooses the block; the tabs show the network after it, the
// settling of one of its presentations and its accessibility test.

#include <QWidget>

#include <memory>

#include "run/run_course.h"

class QLabel;
class QSlider;
class QTabWidget;

namespace kelvane {

class AccessibilityView;
class BlockView;
class SettlingView;

// The inspector's caption.
inline constexpr const char* kInspectorTitle = "Kelvane Inspector";

class InspectorWindow : public QWidget {
    Q_OBJECT

public:
    explicit InspectorWindow(QWidget* parent = nullptr);

    // Shows this run from its last block; a null run leaves the window as it is.
    void showRun(std::shared_ptr<const RunCourse> course);

    QSlider* BlockSlider;
    QLabel* BlockLabel;
    QTabWidget* Views;
    BlockView* Network;
    SettlingView* Settling;
    AccessibilityView* Accessibility;

private:
    void showBlock(int block);

    std::shared_ptr<const RunCourse> course_;
};

}  // namespace kelvane
