#pragma once
// A picture centred on its control, larger than the control and cropped by it.
// Centring puts the picture's top-left corner at half of each size difference,
// truncated towards zero: a picture 31 pixels wider than its control starts 15
// pixels to its left. QLabel rounds such halves down (16 pixels), one pixel off.

#include <QLabel>
#include <QPoint>
#include <QSize>

namespace kelvane {

// Where a picture of `picture` size sits in a control of `control` size.
constexpr QPoint CentredPictureOffset(QSize control, QSize picture) {
    return {(control.width() - picture.width()) / 2, (control.height() - picture.height()) / 2};
}

class CentredPicture : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kelvane
