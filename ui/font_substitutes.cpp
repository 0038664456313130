#include "ui/font_substitutes.h"

#include <QFont>
#include <QString>

namespace kelvane {

void InstallFontSubstitutes() {
    // Liberation Serif has the metrics of Times New Roman, so titles and
    // labels keep their widths and the panels their layout.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
}

}  // namespace kelvane
