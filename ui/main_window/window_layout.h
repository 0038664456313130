#pragma once
// Where the window's controls stand, and the fixed colours of the window's
// text (its fonts are in ui/panels/design_fonts.h). Positions are in pixels
// of the window's client area at 96 pixels per inch; Qt scales them as a
// whole on denser screens.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kelvane::layout {

inline constexpr QPoint kWindowPosition{75, 17};
// The outer size is 734 x 694; the client area inside a usual frame (4-pixel
// borders and a 23-pixel caption) is 726 x 667.
inline constexpr QSize kClientSize{726, 667};
// What the controls cover; a smaller client area scrolls.
inline constexpr QSize kContentSize{706, 665};

inline constexpr QRect kStaticText1{101, 2, 294, 31};
inline constexpr QRect kStaticText2{494, 8, 198, 20};
inline constexpr QRect kTestPatternBox{16, 40, 220, 220};
inline constexpr QRect kActivationBox{248, 40, 220, 220};
inline constexpr QRect kWeightBox{480, 40, 220, 220};
inline constexpr QRect kMemo1{8, 272, 241, 209};
inline constexpr QRect kAccessibilityBox{256, 272, 450, 270};
inline constexpr QRect kLabel2{8, 496, 72, 13};
inline constexpr QRect kEdit2{88, 496, 40, 20};
inline constexpr QRect kLabel3{144, 496, 58, 13};
inline constexpr QRect kEdit1{208, 496, 40, 20};
inline constexpr QRect kImage1{16, 528, 209, 137};
inline constexpr QRect kPanel1{520, 560, 113, 105};
inline constexpr QRect kBitBtn1{544, 576, 75, 25};
inline constexpr QRect kBitBtn2{544, 616, 75, 24};

inline const QColor kNavy{0, 0, 128};
inline const QColor kYellow{255, 255, 0};
inline const QColor kScrollBarFace{200, 200, 200};

}  // namespace kelvane::layout
