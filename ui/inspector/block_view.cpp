#include "ui/inspector/block_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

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
      Save(
          new SaveButtons([this](const QString& file) { SavePicture(picture(), file); },
                          [this] { return course_ ? BlockTable(*course_, block_) : std::string(); },
                          QStringLiteral("block"), this)) {
    auto* pictures = new QHBoxLayout;
    for (QLabel* label : {Activation, Weights, Change}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pictures->addWidget(label);
    }
    pictures->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(pictures);
    column->addStretch();
    column->addWidget(Save);
}

void BlockView::showBlock(std::shared_ptr<const RunCourse> course, int block) {
    course_ = std::move(course);
    block_ = block;
    const NetworkSnapshot& now = course_->networks.at(static_cast<std::size_t>(block));
    const QString after = block == 0 ? tr("the preparation") : tr("block %1").arg(block);
    pictures_[0] = ActivationPicture(now.activation, tr("Activations after %1").arg(after));
    const QString notKept =
        tr("Weights are not kept for networks of more than %1 units").arg(kMaxUnitsWithWeights);
    pictures_[1] = WeightPicture(
        now.weights, course_->weightsKept ? tr("Weights after %1").arg(after) : notKept);
    const NetworkSnapshot& before =
        course_->networks.at(static_cast<std::size_t>(block == 0 ? 0 : block - 1));
    pictures_[2] = WeightChangePicture(now.weights, before.weights,
                                       !course_->weightsKept ? QString()
                                       : block == 0 ? tr("Change: none before the first block")
                                                    : tr("Change over block %1").arg(block));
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
