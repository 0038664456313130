/*
 * Shows a block as three pictures side by side: its activations, its weights, and the change of
 * the weights since the block before. showBlock stores the course and block, and drawPictures
 * renders them into pictures_ and copies these to the labels. Toggling the scale box draws them
 * again. The same images, joined by picture(), are what the save button writes, so the file
 * matches the screen.
 */
#include "ui/inspector/block_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/inspector/inspector_tables.h"
#include "ui/inspector/save_buttons.h"
#include "ui/panels/network_pictures.h"
#include "ui/panels/picture_files.h"

namespace kelvane {

BlockView::BlockView(QWidget* parent)
    : QWidget(parent),
      Activation(new QLabel(this)),
      Weights(new QLabel(this)),
      Change(new QLabel(this)),
      SameChangeScale(new QCheckBox(tr("Same s&cale for every block"), this)),
      Save(
          new SaveButtons([this](const QString& file) { SavePicture(picture(), file); },
                          [this] { return course_ ? BlockTable(*course_, block_) : std::string(); },
                          QStringLiteral("block"), this)) {
    auto* pictures = new QHBoxLayout;
    // The order of the labels is that of pictures_[0] to pictures_[2], so the saved picture has
    // the same sequence as the view.
    for (QLabel* label : {Activation, Weights, Change}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pictures->addWidget(label);
    }
    pictures->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(pictures);
    column->addWidget(SameChangeScale);
    column->addStretch();
    column->addWidget(Save);
    connect(SameChangeScale, &QCheckBox::toggled, this, [this] {
        if (course_)
            drawPictures();
    });
}

void BlockView::showBlock(std::shared_ptr<const RunCourse> course, int block,
                          bool startedFromNetwork) {
    course_ = std::move(course);
    block_ = block;
    startedFromNetwork_ = startedFromNetwork;
    drawPictures();
}

// The largest weight change over any single block of the run: changes of 0.2, 0.5 and 0.1 give
// 0.5. It walks through the whole run, so the result is kept until another course is shown.
// Courses are compared by pointer, not by content. Without kept weights, or with one network
// alone, it is 0.
double BlockView::runChangeScale() {
    if (scaleCourse_ != course_) {
        scaleCourse_ = course_;
        runScale_ = 0.0;
        if (course_->outcome.weightsKept)
            for (std::size_t b = 1; b < course_->outcome.networks.size(); ++b)
                runScale_ = std::max(runScale_, LargestChange(course_->outcome.networks[b].weights,
                                                              course_->outcome.networks[b - 1].weights));
    }
    return runScale_;
}

void BlockView::drawPictures() {
    const int block = block_;
    const NetworkSnapshot& now = course_->outcome.networks.at(static_cast<std::size_t>(block));
    const QString after = block > 0             ? tr("after block %1").arg(block)
                          : startedFromNetwork_ ? tr("of the network the run started from")
                                                : tr("after the preparation");
    const QString activationTitle = tr("Activations %1").arg(after);
    pictures_[0] = ActivationPicture(now.activation, activationTitle);
    const QString notKept =
        tr("Weights are not kept for networks of more than %1 units").arg(kMaxUnitsWithWeights);
    const QString weightTitle =
        course_->outcome.weightsKept ? tr("Weights %1").arg(after) : notKept;
    pictures_[1] = WeightPicture(now.weights, weightTitle);
    // A screen reader reads the pictures' titles.
    Activation->setAccessibleName(activationTitle);
    Weights->setAccessibleName(weightTitle);
    // Block 0 has no predecessor and is compared with itself, which gives no change and avoids the
    // index -1.
    const NetworkSnapshot& before =
        course_->outcome.networks.at(static_cast<std::size_t>(block == 0 ? 0 : block - 1));
    // The run's scale makes the change pictures of different blocks comparable; the block's own
    // scale follows its largest change, however small.
    const double scale = SameChangeScale->isChecked()
                             ? runChangeScale()
                             : LargestChange(now.weights, before.weights);
    // Without weights the title stays empty, as the weight picture's title already gives the
    // reason.
    pictures_[2] = WeightChangePicture(now.weights, before.weights,
                                       !course_->outcome.weightsKept ? QString()
                                       : block == 0 ? tr("Change: none before the first block")
                                                    : tr("Change over block %1").arg(block),
                                       scale);
    Activation->setPixmap(QPixmap::fromImage(pictures_[0]));
    Weights->setPixmap(QPixmap::fromImage(pictures_[1]));
    Change->setPixmap(QPixmap::fromImage(pictures_[2]));
}

QImage BlockView::picture() const {
    int width = 0;
    int height = 0;
    for (const QImage& p : pictures_) {
        width += p.width();
        height = std::max(height, p.height());
    }
    // The pictures' widths add up and the tallest sets the height. Before a block is drawn both
    // are 0, and the minimum of 1 still gives an image that a painter can open. The white fill
    // shows below the shorter pictures.
    QImage all(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    all.fill(Qt::white);
    QPainter painter(&all);
    int x = 0;
    for (const QImage& p : pictures_) {
        painter.drawImage(x, 0, p);
        x += p.width();
    }
    return all;
}

}  // namespace kelvane
