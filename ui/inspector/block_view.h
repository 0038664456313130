#pragma once
// The network after a block: its activations and weights in the panels' colour
// scale, and how the weights changed over the block.

#include <QImage>
#include <QWidget>

#include <memory>

#include "run/run_course.h"

class QCheckBox;
class QLabel;

namespace kelvane {

class SaveButtons;

class BlockView : public QWidget {
    Q_OBJECT

public:
    explicit BlockView(QWidget* parent = nullptr);

    // Block 0 is the network the preparation accepted, or the one the run
    // started from (`startedFromNetwork`); it has no change.
    void showBlock(std::shared_ptr<const RunCourse> course, int block,
                   bool startedFromNetwork = false);
    // The three pictures side by side.
    QImage picture() const;

    // Children of this widget, which deletes them.
    // cppcheck-suppress unsafeClassCanLeak
    QLabel* Activation;
    // cppcheck-suppress unsafeClassCanLeak
    QLabel* Weights;
    // cppcheck-suppress unsafeClassCanLeak
    QLabel* Change;
    // Colours the change of every block on one scale, the largest change of any
    // block of the run, so that blocks can be compared; otherwise each block's
    // own largest change takes the full colour.
    QCheckBox* SameChangeScale;
    SaveButtons* Save;

private:
    void drawPictures();
    // The largest change of any block of the run shown, found once per run.
    double runChangeScale();

    std::shared_ptr<const RunCourse> course_;
    std::shared_ptr<const RunCourse> scaleCourse_;
    double runScale_ = 0.0;
    int block_ = 0;
    bool startedFromNetwork_ = false;
    QImage pictures_[3];
};

}  // namespace kelvane
