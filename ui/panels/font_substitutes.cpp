#include "ui/panels/font_substitutes.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include "ui/panels/design_fonts.h"

namespace kelvane {

void InstallFontSubstitutes() {
    // Liberation Serif has the metrics of Times New Roman, so titles and
    // labels keep their widths and the panels their layout.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    // The window's Japanese gothic faces: IPA's proportional and fixed-pitch
    // gothics are drawn to the same metrics and carry the full-width forms.
    QFont::insertSubstitutions(fonts::kGothicProportional,
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(fonts::kGothicFixed,
                               {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")});
    // The citation banner's rounded, pop-style proportional face; it has the
    // full-width ampersand of the citation.
    QFont::insertSubstitutions(fonts::kPopStyle,
                               {QStringLiteral("Komatuna P"), QStringLiteral("IPAPGothic")});
    // A heavy sans serif for the title banner; the window asks for its black weight.
    QFont::insertSubstitutions(fonts::kHeavySans,
                               {QStringLiteral("Roboto"), QStringLiteral("Liberation Sans")});
}

}  // namespace kelvane
