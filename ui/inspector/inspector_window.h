#pragma once
// The inspector: a second window that looks inside the last completed run. A
// block slider chooses the block; the tabs show the network after it, the
// settling of one of its presentations and its accessibility test.

#include <QWidget>

#include <functional>
#include <memory>

#include "model/pattern_store.h"
#include "run/run_course.h"
#include "run/run_resume.h"

class QLabel;
class QPushButton;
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
    // `patterns` holds the network's patterns of a run of several, whose
    // accessibility view then chooses among them; null for one pattern.
    // `start` holds where a run from a kept network began, which its settling
    // is replayed from; null for a run that prepared its network.
    void showRun(std::shared_ptr<const RunCourse> course,
                 std::shared_ptr<const PatternStore> patterns = nullptr,
                 std::shared_ptr<const StartPoint> start = nullptr);

    // Saves the network of the block on the slider; the button shows only
    // once `save` is given (the main window gives it: it can rebuild any block's
    // network with its random stream, which the course does not keep).
    void setNetworkSaver(std::function<void(int block)> save);

    QSlider* BlockSlider;
    QLabel* BlockLabel;
    QPushButton* SaveNetwork;
    QTabWidget* Views;
    BlockView* Network;
    SettlingView* Settling;
    AccessibilityView* Accessibility;

private:
    void showBlock(int block);

    std::shared_ptr<const RunCourse> course_;
    std::shared_ptr<const PatternStore> patterns_;
    std::shared_ptr<const StartPoint> start_;
    std::function<void(int block)> saveNetwork_;
};

}  // namespace kelvane
