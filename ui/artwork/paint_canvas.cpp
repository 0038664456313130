/*
 * Lays brush strokes into a row-by-row buffer of floating-point colour and finally turns that
 * buffer into an 8-bit image. Each stroke or whitening mixes with what the pixel already holds, so
 * the order of calls shapes the result. Channels may leave 0 to 255 on the way, because only the
 * final reduction rounds and clamps them.
 */
#include "paint_canvas.h"

#include <algorithm>
#include <cmath>

namespace kelvane {
namespace {

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

int ToByte(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

PaintCanvas::PaintCanvas(int width, int height, const PaintColour& ground)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ground) {}

// Walks the pixels of the stroke's bounding box and blends in those under the band. Length and
// width must be above zero, since half of each is a divisor. A level stroke 22 long and 11 wide
// reaches 12 pixels sideways and 6.5 up and down.
void PaintCanvas::Lay(const BrushStroke& s) {
    const double dx = std::cos(s.angle);
    const double dy = std::sin(s.angle);
    const double halfLength = s.length / 2.0;
    const double halfWidth = s.width / 2.0;
    // The box around the turned band, with a pixel to spare for its soft edge.
    const double reachX = std::abs(dx) * halfLength + std::abs(dy) * halfWidth + 1.0;
    const double reachY = std::abs(dy) * halfLength + std::abs(dx) * halfWidth + 1.0;

    // Clipping to the canvas lets a stroke hang over the border; one wholly outside leaves an
    // empty range.
    const int x0 = std::max(0, static_cast<int>(std::floor(s.x - reachX)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(s.x + reachX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(s.y - reachY)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(s.y + reachY)));

    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            // Offsets run from the pixel's centre, then are turned into the stroke's own axes:
            // along its direction and across it.
            const double ox = px + 0.5 - s.x;
            const double oy = py + 0.5 - s.y;
            const double along = ox * dx + oy * dy;
            const double across = -ox * dy + oy * dx;

            const double t = std::abs(along) / halfLength;
            if (t >= 1.0)
                continue;
            // Flat along the body and rounded at both ends, like a dab of a
            // flat brush: the half width shrinks as 1 - t^4 under a root.
            const double t2 = t * t;
            const double reachAcross = halfWidth * std::sqrt(1.0 - t2 * t2);
            const double side = std::abs(across);
            if (side >= reachAcross + 0.5)
                continue;

            // Half a pixel of soft edge keeps small dabs from looking cut out.
            const double edge = Clamp01(reachAcross + 0.5 - side);
            // Paint thins towards the tail of the stroke.
            const double load = 1.0 - 0.35 * (along / halfLength + 1.0) / 2.0;
            // The soft edge reaches past the half width, hence the clamp. A position of exactly 1
            // would give index 6 of six bristles, so it is held at 5.
            const double position = Clamp01((across / halfWidth + 1.0) / 2.0);
            const auto bristle = std::min<std::size_t>(
                s.bristles.size() - 1,
                static_cast<std::size_t>(position * static_cast<double>(s.bristles.size())));
            const double cover = s.opacity * edge * load * s.bristles[bristle];

            PaintColour& p = pixels_[Index(px, py)];
            p.r += (s.colour.r - p.r) * cover;
            p.g += (s.colour.g - p.g) * cover;
            p.b += (s.colour.b - p.b) * cover;
        }
    }
}

// The amount is clamped because WhitenBorder passes values above 1, which would overshoot white.
// The coordinates are not checked.
void PaintCanvas::Whiten(int x, int y, double amount) {
    PaintColour& p = pixels_[Index(x, y)];
    const double a = Clamp01(amount);
    p.r += (255.0 - p.r) * a;
    p.g += (255.0 - p.g) * a;
    p.b += (255.0 - p.b) * a;
}

// Averages before rounding, so each channel is rounded once. Columns and rows left over by the
// division are dropped; 480 x 360 with factor 2 gives 240 x 180.
QImage PaintCanvas::Reduced(int factor) const {
    QImage image(width_ / factor, height_ / factor, QImage::Format_RGB32);
    const double cells = static_cast<double>(factor) * factor;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            PaintColour sum;
            for (int j = 0; j < factor; ++j) {
                for (int i = 0; i < factor; ++i) {
                    const PaintColour& p = at(x * factor + i, y * factor + j);
                    sum.r += p.r;
                    sum.g += p.g;
                    sum.b += p.b;
                }
            }
            line[x] = qRgb(ToByte(sum.r / cells), ToByte(sum.g / cells), ToByte(sum.b / cells));
        }
    }
    return image;
}

}  // namespace kelvane
