#pragma once
// The font families the window's text is designed with. Most systems lack
// them, so font_substitutes.h maps each to a free family of the same metrics;
// the names live here, beside that mapping, for the window and the panels alike.

#include <QString>

namespace kelvane::fonts {

// Japanese gothic faces, proportional and fixed-pitch.
inline const QString kGothicProportional =
    QStringLiteral("\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");
inline const QString kGothicFixed = QStringLiteral("\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
// The citation banner's rounded, pop-style proportional face.
inline const QString kPopStyle =
    QStringLiteral("HGS\u5275\u82F1\u89D2\uFF8E\uFF9F\uFF6F\uFF8C\uFF9F\u4F53");
// The title banner's heavy sans serif.
inline const QString kHeavySans = QStringLiteral("Arial Black");

}  // namespace kelvane::fonts
