#pragma once
// Reduction of a true-colour picture to an indexed one: a palette chosen from the
// picture by median cut, and the mapping of each pixel to its nearest palette
// colour without dithering, which gives the flat patches of a posterised print.
// Both run in plain arithmetic in a fixed order, so they give the same indices on
// every build and every Qt version.

#include <QImage>
#include <QList>
#include <QRgb>

namespace kelvane {

// At most `colours` opaque colours that represent the picture's pixels well.
// The picture's alpha is ignored.
QList<QRgb> MedianCutPalette(const QImage& picture, int colours);

// The picture as Format_Indexed8 over `palette` (at most 256 entries). A pixel
// less than half opaque takes the palette's first fully transparent entry, if
// there is one; every other pixel takes the nearest opaque entry, the first of
// equally near ones.
QImage MapToPalette(const QImage& picture, const QList<QRgb>& palette);

}  // namespace kelvane
