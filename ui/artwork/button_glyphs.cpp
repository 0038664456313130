// The Start and End buttons' glyphs: small pixel drawings, each followed by
// the embossed grey and white image that a disabled button shows.

#include <QPixmap>

#include <array>
#include <cmath>
#include <string_view>

#include "ui/artwork/artwork.h"

namespace kelvane {
namespace {

constexpr QRgb kNavy = 0xff000080;
constexpr QRgb kEmbossShade = 0xff808080;
constexpr QRgb kEmbossLight = 0xffffffff;

// One 18 x 18 image and the pixels that make up its figure (without shadows),
// from which the disabled image is embossed.
struct GlyphDrawing {
    QImage image{kGlyphSide, kGlyphSide, QImage::Format_RGB32};
    std::array<std::array<bool, kGlyphSide>, kGlyphSide> figure{};  // [y][x]

    GlyphDrawing() { image.fill(kGlyphTransparent); }
};

// The disabled image as the platform draws a disabled picture: the figure in
// grey, with a white copy one pixel down and to the right showing beside it,
// as if pressed into the button's face.
QImage Embossed(const GlyphDrawing& drawing) {
    QImage image(kGlyphSide, kGlyphSide, QImage::Format_RGB32);
    image.fill(kGlyphTransparent);
    for (int y = 0; y + 1 < kGlyphSide; ++y) {
        for (int x = 0; x + 1 < kGlyphSide; ++x) {
            if (drawing.figure[y][x])
                image.setPixel(x + 1, y + 1, kEmbossLight);
        }
    }
    for (int y = 0; y < kGlyphSide; ++y) {
        for (int x = 0; x < kGlyphSide; ++x) {
            if (drawing.figure[y][x])
                image.setPixel(x, y, kEmbossShade);
        }
    }
    return image;
}

QImage SideBySide(const GlyphDrawing& drawing) {
    QImage glyph(2 * kGlyphSide, kGlyphSide, QImage::Format_RGB32);
    const QImage disabled = Embossed(drawing);
    for (int y = 0; y < kGlyphSide; ++y) {
        for (int x = 0; x < kGlyphSide; ++x) {
            glyph.setPixel(x, y, drawing.image.pixel(x, y));
            glyph.setPixel(kGlyphSide + x, y, disabled.pixel(x, y));
        }
    }
    return glyph;
}

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax;
    const double vy = by - ay;
    double t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
    t = std::fmax(0.0, std::fmin(1.0, t));
    const double dx = px - (ax + t * vx);
    const double dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

GlyphDrawing Tick() {
    // A bold tick: a short stroke down to the right, a long one up to the right.
    constexpr double kShort[4] = {3.0, 8.5, 7.0, 12.5};
    constexpr double kLong[4] = {7.0, 12.5, 14.5, 3.5};
    constexpr double kHalfWidth = 1.55;

    GlyphDrawing d;
    for (int y = 0; y < kGlyphSide; ++y) {
        for (int x = 0; x < kGlyphSide; ++x) {
            const double dShort =
                DistanceToSegment(x, y, kShort[0], kShort[1], kShort[2], kShort[3]);
            const double dLong = DistanceToSegment(x, y, kLong[0], kLong[1], kLong[2], kLong[3]);
            d.figure[y][x] = std::fmin(dShort, dLong) <= kHalfWidth;
        }
    }
    auto inFigure = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kGlyphSide && y < kGlyphSide && d.figure[y][x];
    };
    for (int y = 0; y < kGlyphSide; ++y) {
        for (int x = 0; x < kGlyphSide; ++x) {
            // The shadow falls one pixel down and to the right.
            if (!inFigure(x, y) && inFigure(x - 1, y - 1))
                d.image.setPixel(x, y, kNavy);
        }
    }
    for (int y = 0; y < kGlyphSide; ++y) {
        for (int x = 0; x < kGlyphSide; ++x) {
            if (!inFigure(x, y))
                continue;
            // Lit from the top left: a bright rim there, a dark one opposite.
            QRgb colour = 0xff00b000;
            if (!inFigure(x - 1, y) || !inFigure(x, y - 1)) {
                colour = 0xff70f070;
            } else if (!inFigure(x + 1, y) || !inFigure(x, y + 1)) {
                colour = 0xff007000;
            }
            d.image.setPixel(x, y, colour);
        }
    }
    return d;
}

// The door as pixel art, one character per pixel.
constexpr std::array<std::string_view, kGlyphSide> kDoor = {
    "..................", ".........dd.......", "........dWLd......", "........dLLd......",
    ".........dd.......", "...NNNNNNNNNNNNN..", "...NNNNNNNNNNNNN..", "...NNOYYYYYYYbNN..",
    "...NNOOYYYYYYbNN..", "...NNOOOYYYYYbNN..", "...NNOOOoYYYYbNN..", "...NNOOOoYYYYbNN..",
    "...NNOOkoYYYYbNN..", "...NNOOOoYYYYbNN..", "...NNOOOoYYYYbNN..", "...NNOOOYYYYYbNN..",
    "...NNOOYYYYYYbNN..", "...NNOYYYYYYYbNN..",
};

constexpr bool EveryRowIsFull(const std::array<std::string_view, kGlyphSide>& rows) {
    for (std::string_view row : rows) {
        if (row.size() != kGlyphSide)
            return false;
    }
    return true;
}
static_assert(EveryRowIsFull(kDoor));

QRgb DoorColour(char c) {
    switch (c) {
    case 'N': return kNavy;       // frame
    case 'b': return 0xff0000c0;  // the frame's inner edge, catching light
    case 'O': return 0xffa06428;  // the door leaf
    case 'o': return 0xff6a3c14;  // its edge, turned away
    case 'k': return 0xfff0d060;  // its knob
    case 'Y': return 0xfffff8c8;  // daylight beyond the doorway
    case 'd': return 0xff006000;  // the lamp's rim
    case 'L': return 0xff00e000;  // the lamp
    case 'W': return 0xffd0ffd0;  // its glint
    default: return kGlyphTransparent;
    }
}

GlyphDrawing Door() {
    GlyphDrawing d;
    for (int y = 0; y < kGlyphSide; ++y) {
        for (int x = 0; x < kGlyphSide; ++x) {
            const char c = kDoor[y][x];
            d.image.setPixel(x, y, DoorColour(c));
            // The daylight is not part of the figure: a disabled doorway shows
            // the button's face through it.
            d.figure[y][x] = c != '.' && c != 'Y';
        }
    }
    return d;
}

QPixmap WithTransparency(const QImage& glyph, int index, QRgb transparent) {
    QImage part = glyph.copy(index * glyph.height(), 0, glyph.height(), glyph.height())
                      .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            if (qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == transparent)
                line[x] = 0;
        }
    }
    return QPixmap::fromImage(part);
}

}  // namespace

QImage StartGlyph() { return SideBySide(Tick()); }

QImage EndGlyph() { return SideBySide(Door()); }

QIcon GlyphIcon(const QImage& glyph) {
    QIcon icon;
    if (glyph.isNull())
        return icon;
    const QRgb bottomLeft = glyph.pixel(0, glyph.height() - 1);
    const QRgb transparent = qRgb(qRed(bottomLeft), qGreen(bottomLeft), qBlue(bottomLeft));
    icon.addPixmap(WithTransparency(glyph, 0, transparent), QIcon::Normal);
    if (glyph.width() >= 2 * glyph.height()) {
        icon.addPixmap(WithTransparency(glyph, 1, transparent), QIcon::Disabled);
    }
    return icon;
}

}  // namespace kelvane
