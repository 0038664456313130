/*
 * Two buttons that share one path: ask for a file name, call a writer with it and report a failure
 * in a message box. The caller supplies the picture writer and the source of the CSV text, so the
 * same widget serves different views. SaveWidgetPicture is a ready picture writer for views that
 * are drawn as widgets.
 */
#include "ui/inspector/save_buttons.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

#include <stdexcept>
#include <utility>

#include "ui/panels/picture_files.h"

namespace kelvane {

SaveButtons::SaveButtons(std::function<void(const QString&)> savePicture,
                         std::function<std::string()> data, QString baseName, QWidget* parent)
    : QWidget(parent),
      picture(new QPushButton(tr("Save &picture\u2026"), this)),
      data(new QPushButton(tr("Save &data\u2026"), this)),
      savePicture_(std::move(savePicture)),
      data_(std::move(data)),
      baseName_(std::move(baseName)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(picture);
    // Here the plain name data means the constructor's parameter, already moved from, so the
    // button needs this->.
    row->addWidget(this->data);
    connect(picture, &QPushButton::clicked, this, [this] {
        save(tr("Save picture"), baseName_ + QStringLiteral(".png"),
             tr("PNG picture (*.png);;SVG picture (*.svg)"), savePicture_);
    });
    connect(this->data, &QPushButton::clicked, this, [this] {
        // data_ runs only after a file is chosen, so the table holds what the view shows at that
        // time and a cancelled dialog costs nothing.
        save(tr("Save data"), baseName_ + QStringLiteral(".csv"), tr("CSV table (*.csv)"),
             [this](const QString& file) { WriteWholeFile(file, data_()); });
    });
}

void SaveButtons::save(const QString& title, const QString& suggested, const QString& filter,
                       const std::function<void(const QString&)>& write) {
    const QString file = QFileDialog::getSaveFileName(this, title, suggested, filter, nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    try {
        // Only std::runtime_error and types derived from it are reported here; other exceptions
        // pass through.
        write(file);
    } catch (const std::runtime_error& error) {
        QMessageBox::critical(window(), title, QString::fromUtf8(error.what()));
    }
}

}  // namespace kelvane

namespace kelvane {

void SaveWidgetPicture(QWidget& widget, const QString& path) {
    SaveDrawing(
        widget.size(), [&widget](QPainter& painter) { widget.render(&painter); }, path);
}

}  // namespace kelvane
