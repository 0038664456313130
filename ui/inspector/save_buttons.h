#pragma once
// "Save picture…" and "Save data…", the two buttons under every view of the
// inspector: each asks for a file name and writes the view's picture (PNG or
// SVG by the name) or its numbers (CSV).

#include <QWidget>

#include <functional>
#include <string>

class QPushButton;

namespace kelvane {

class SaveButtons : public QWidget {
    Q_OBJECT

public:
    // `savePicture` writes the picture to the chosen file (and may throw
    // std::runtime_error); `data` gives the CSV text. `baseName` names the
    // files the dialogs offer.
    SaveButtons(std::function<void(const QString&)> savePicture, std::function<std::string()> data,
                QString baseName, QWidget* parent = nullptr);

    QPushButton* picture;
    QPushButton* data;

private:
    void save(const QString& title, const QString& suggested, const QString& filter,
              const std::function<void(const QString&)>& write);

    std::function<void(const QString&)> savePicture_;
    std::function<std::string()> data_;
    QString baseName_;
};

}  // namespace kelvane

namespace kelvane {

// A widget's drawing as it is shown: PNG pixels or SVG vectors by the name.
void SaveWidgetPicture(QWidget& widget, const QString& path);

}  // namespace kelvane
