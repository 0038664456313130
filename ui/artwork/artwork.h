#pragma once
// The window's pictures, all painted by code so that they are reproducible and
// carry no borrowed art: the decorative painting, the glyphs of the Start and
// End buttons and the application icon. Every call returns the same pixels.

#include <QIcon>
#include <QImage>
#include <QRgb>

namespace kelvane {

// Sizes the window's controls rely on.
inline constexpr int kPictureWidth = 240;
inline constexpr int kPictureHeight = 180;
inline constexpr int kGlyphSide = 18;  // one image of a glyph; a glyph holds two
inline constexpr int kIconSide = 32;

// The glyphs' background, which the buttons show as transparent.
inline constexpr QRgb kGlyphTransparent = 0xff7f7f00;  // olive, RGB (127, 127, 0)

// An impressionistic painting of an industrial plant by the water: smoking
// chimneys and a tall stack, heaps of orange and yellow material, water in front,
// a pale blue sky and a soft white border. 240 x 180, indexed, at most 256
// colours. The window shows only its middle, so everything that matters is there.
QImage DecorativePicture();

// The Start button's glyph: a green tick with a dark blue shadow (x 0-17), then
// the same tick embossed in grey and white for the disabled button (x 18-35).
// Its background is olive, the colour of the bottom-left pixel.
QImage StartGlyph();

// The End button's glyph: an open door in a dark blue frame under a small green
// lamp, then its disabled image in grey and white; laid out like StartGlyph().
QImage EndGlyph();

// A button icon from a two-image glyph: the left image as the normal pixmap and
// the right one as the disabled pixmap, both with the colour of the glyph's
// bottom-left pixel made transparent.
QIcon GlyphIcon(const QImage& glyph);

// The application icon: a small network of coloured units joined by links on a
// navy tile. 32 x 32, indexed, 16 colours, one of them fully transparent.
QImage ApplicationIcon();

}  // namespace kelvane
