/*
 * Ties one block slider to three tabs that look at the same block of a run. showRun stores the run
 * with its patterns and start point, sets the slider to the last block and calls showBlock. After
 * that each move of the slider calls showBlock, which rewrites the label and hands the block to
 * every tab. The run is held through shared pointers to const data, so the window reads it and
 * never changes it.
 */
#include "ui/inspector/inspector_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/inspector/accessibility_view.h"
#include "ui/inspector/block_view.h"
#include "ui/inspector/settling_view.h"

#include <utility>

namespace kelvane {

// The three views are created without a parent; addTab below places them in the tab widget, which
// then owns them.
InspectorWindow::InspectorWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      BlockSlider(new QSlider(Qt::Horizontal, this)),
      BlockLabel(new QLabel(this)),
      SaveNetwork(new QPushButton(tr("Save net&work\u2026"), this)),
      Views(new QTabWidget(this)),
      Network(new BlockView),
      Settling(new SettlingView),
      Accessibility(new AccessibilityView) {
    setWindowTitle(QString::fromLatin1(kInspectorTitle));
    BlockSlider->setTickPosition(QSlider::TicksBelow);
    BlockSlider->setPageStep(5);
    auto* sliderName = new QLabel(tr("&Block:"), this);
    sliderName->setBuddy(BlockSlider);
    BlockLabel->setMinimumWidth(260);

    auto* top = new QHBoxLayout;
    top->addWidget(sliderName);
    top->addWidget(BlockSlider, 1);
    top->addWidget(BlockLabel);
    top->addWidget(SaveNetwork);
    SaveNetwork->hide();
    // The block is read from the slider at the moment of the click, so the saver gets the block
    // then on show.
    connect(SaveNetwork, &QPushButton::clicked, this, [this] {
        if (saveNetwork_ && course_)
            saveNetwork_(BlockSlider->value());
    });

    Views->addTab(Network, tr("&Network"));
    Views->addTab(Settling, tr("&Settling"));
    Views->addTab(Accessibility, tr("&Accessibility"));

    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(Views, 1);

    connect(BlockSlider, &QSlider::valueChanged, this, &InspectorWindow::showBlock);
    // A window one opens to look something up is closed the way such windows
    // are: Esc, or Ctrl+W as in a browser or a viewer.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    resize(980, 720);
}

void InspectorWindow::setNetworkSaver(std::function<void(int block)> save) {
    saveNetwork_ = std::move(save);
    // An empty function hides the button again.
    SaveNetwork->setVisible(static_cast<bool>(saveNetwork_));
}

void InspectorWindow::showRun(std::shared_ptr<const RunCourse> course,
                              std::shared_ptr<const PatternStore> patterns,
                              std::shared_ptr<const StartPoint> start) {
    // Showing the same run again returns early, so the slider stays on the block the user had
    // chosen.
    if (!course || course == course_)
        return;
    course_ = std::move(course);
    patterns_ = std::move(patterns);
    start_ = std::move(start);
    // The patterns go in before showBlock below, so the view has this run's patterns when it gets
    // the block.
    Accessibility->setPatterns(patterns_);
    // Both setRange and setValue can emit valueChanged. Blocking the signals avoids showing a
    // block halfway through the change; the direct call below then shows the last block once, even
    // if the slider's value did not change.
    const QSignalBlocker quiet(BlockSlider);
    BlockSlider->setRange(0, course_->outcome.blocksDone());
    BlockSlider->setValue(course_->outcome.blocksDone());
    showBlock(BlockSlider->value());
    BlockSlider->setFocus();
}

void InspectorWindow::showBlock(int block) {
    const int blocks = course_->outcome.blocksDone();
    const double score = course_->outcome.blockScores(block).front();
    // With several patterns the score shown is the first pattern's, so it is named.
    // One substitution of every argument at once: a name may hold a '%'.
    if (course_->parameters.model.patterns.size() > 1)
        BlockLabel->setText(
            tr("Block %1 of %2 (seed %3), score of %4 %5")
                .arg(QString::number(block), QString::number(blocks),
                     QString::number(course_->outcome.seed),
                     QString::fromStdString(course_->parameters.model.patterns.front().name),
                     QString::number(score, 'f', 4)));
    else
        BlockLabel->setText(tr("Block %1 of %2 (seed %3), score %4")
                                .arg(block)
                                .arg(blocks)
                                .arg(course_->outcome.seed)
                                .arg(score, 0, 'f', 4));
    // Network and Accessibility are told only whether the run began from a kept network; Settling
    // gets the start point itself, because its replay begins there.
    Network->showBlock(course_, block, start_ != nullptr);
    Settling->showBlock(course_, block, start_);
    Accessibility->showBlock(*course_, block, start_ != nullptr);
}

}  // namespace kelvane
