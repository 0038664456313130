#pragma once
// A plain panel with a raised outer and a raised inner bevel, one pixel each,
// as behind the window's two buttons.

#include <QWidget>

namespace kelvane {

class BevelPanel : public QWidget {
    Q_OBJECT

public:
    explicit BevelPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kelvane
