#include "ui/panel_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <QFontMetrics>
#include <QPainter>

#include "ui/panel_sizes.h"

namespace kelvane {

namespace {

// 96 pixels per inch, as dots per metre (96 / 0.0254, rounded).
constexpr int kDotsPerMetre = 3780;

int Saturate(int v) {
    return std::clamp(v, -PanelCanvas::kCoordinateLimit, PanelCanvas::kCoordinateLimit);
}

// Puts a box's corners in order, so that a box given from any corner draws the same.
void Normalise(int& x1, int& y1, int& x2, int& y2) {
    x1 = Saturate(x1);
    y1 = Saturate(y1);
    x2 = Saturate(x2);
    y2 = Saturate(y2);
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
}

// Floor of n / d for d > 0.
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    if ((n % d != 0) && (n < 0))
        --q;
    return q;
}

}  // namespace

PanelCanvas::PanelCanvas(int width, int height)
    : image_(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32),
      fontName_(QStringLiteral("Times New Roman")),
      windowOuterSize_(kLaidOutWindowWidth, kLaidOutWindowHeight) {
    image_.setDotsPerMeterX(kDotsPerMetre);
    image_.setDotsPerMeterY(kDotsPerMetre);
    image_.fill(Qt::white);
}

void PanelCanvas::setFont(const QString& family, int pointSize, bool bold, const QColor& color) {
    fontName_ = family;
    fontSize_ = pointSize;
    fontBold_ = bold;
    fontColor_ = Opaque(color);
}

int PanelCanvas::PointsToPixels(int points) {
    // points * 96 / 72, rounded to nearest; at least one pixel. Sizes beyond any
    // sensible font are capped before the arithmetic could overflow.
    const int capped = std::clamp(points, 0, 10000);
    return std::max(1, (capped * 4 + 1) / 3);
}

QFont PanelCanvas::font() const {
    QFont f(fontName_);
    // A pixel size rather than a point size: the panels are laid out in pixels
    // for 96 pixels per inch, whatever the screen's own resolution.
    f.setPixelSize(PointsToPixels(fontSize_));
    f.setBold(fontBold_);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    f.setKerning(false);
    return f;
}

void PanelCanvas::fillBox(int x0, int y0, int x1, int y1, QRgb color) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width());
    y1 = std::min(y1, height());
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row + x0, row + std::max(x0, x1), color);
    }
}

void PanelCanvas::plot(int x, int y, QRgb color) {
    if (x >= 0 && y >= 0 && x < width() && y < height())
        reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = color;
}

void PanelCanvas::rectangle(int x1, int y1, int x2, int y2) {
    Normalise(x1, y1, x2, y2);
    if (x1 == x2 || y1 == y2)
        return;
    const int t = std::max(penWidth_, 1);
    fillBox(x1 + t, y1 + t, x2 - t, y2 - t, brush_);
    fillBox(x1, y1, x2, std::min(y1 + t, y2), pen_);
    fillBox(x1, std::max(y2 - t, y1), x2, y2, pen_);
    fillBox(x1, y1, std::min(x1 + t, x2), y2, pen_);
    fillBox(std::max(x2 - t, x1), y1, x2, y2, pen_);
}

void PanelCanvas::ellipse(int x1, int y1, int x2, int y2) {
    Normalise(x1, y1, x2, y2);
    if (x1 == x2 || y1 == y2)
        return;
    // A pixel belongs to the ellipse when its centre lies within the ellipse
    // inscribed in the box. With u and v the centre's offsets from the box's
    // centre in half pixels, that is (u / w)^2 + (v / h)^2 <= 1, here multiplied
    // out; the test is exact for any box up to 2^13 pixels across. Pixels outside
    // the box never count, so the ellipse cannot leave it.
    const double w = static_cast<double>(x2) - x1;
    const double h = static_cast<double>(y2) - y1;
    const double sumX = static_cast<double>(x1) + x2;
    const double sumY = static_cast<double>(y1) + y2;
    const auto inside = [&](int i, int j) {
        if (i < x1 || i >= x2 || j < y1 || j >= y2)
            return false;
        const double u = 2.0 * i + 1.0 - sumX;
        const double v = 2.0 * j + 1.0 - sumY;
        return u * u * (h * h) + v * v * (w * w) <= (w * w) * (h * h);
    };
    // The outline is every pixel of the ellipse within the pen's width of a
    // pixel outside it, looking along rows and columns: a closed ring one pixel
    // thick at width 1.
    const int t = std::max(penWidth_, 1);
    const auto onOutline = [&](int i, int j) {
        for (int k = 1; k <= t; ++k) {
            if (!inside(i - k, j) || !inside(i + k, j) || !inside(i, j - k) || !inside(i, j + k))
                return true;
        }
        return false;
    };
    const int left = std::max(x1, 0);
    const int right = std::min(x2, width());
    const int top = std::max(y1, 0);
    const int bottom = std::min(y2, height());
    for (int j = top; j < bottom; ++j) {
        for (int i = left; i < right; ++i) {
            if (inside(i, j))
                plot(i, j, onOutline(i, j) ? pen_ : brush_);
        }
    }
}

void PanelCanvas::moveTo(int x, int y) { position_ = QPoint(Saturate(x), Saturate(y)); }

void PanelCanvas::lineTo(int x, int y) {
    x = Saturate(x);
    y = Saturate(y);
    if (penWidth_ <= 1)
        thinLine(position_.x(), position_.y(), x, y);
    else
        wideLine(position_.x(), position_.y(), x, y);
    position_ = QPoint(x, y);
}

void PanelCanvas::thinLine(int x0, int y0, int x1, int y1) {
    // One pixel per step along the major axis, from the start up to but not
    // including the end; the minor coordinate is the exact line's, rounded to
    // nearest with halves downwards in the picture. Only the steps that fall
    // within the picture are visited, so a far-away end costs nothing.
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
    if (dx == 0 && dy == 0)
        return;
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t steps = alongX ? std::llabs(dx) : std::llabs(dy);
    const std::int64_t major0 = alongX ? x0 : y0;
    const std::int64_t minor0 = alongX ? y0 : x0;
    const std::int64_t minorDelta = alongX ? dy : dx;
    const int direction = (alongX ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t extent = alongX ? width() : height();
    // Steps t in [first, last] keep the major coordinate within 0..extent-1.
    std::int64_t first = 0;
    std::int64_t last = steps - 1;
    if (direction > 0) {
        first = std::max<std::int64_t>(first, -major0);
        last = std::min<std::int64_t>(last, extent - 1 - major0);
    } else {
        first = std::max<std::int64_t>(first, major0 - (extent - 1));
        last = std::min<std::int64_t>(last, major0);
    }
    for (std::int64_t t = first; t <= last; ++t) {
        const std::int64_t major = major0 + direction * t;
        const std::int64_t minor = minor0 + FloorDiv(2 * t * minorDelta + steps, 2 * steps);
        if (alongX)
            plot(static_cast<int>(major), static_cast<int>(minor), pen_);
        else
            plot(static_cast<int>(minor), static_cast<int>(major), pen_);
    }
}

void PanelCanvas::wideLine(int x0, int y0, int x1, int y1) {
    // Every pixel whose centre lies within half the pen's width of the segment
    // between the two end points: a band of the pen's width with round ends,
    // drawn whole, so consecutive segments meet in round joins. An odd width is
    // centred on the end pixels' centres, an even one on their top-left
    // corners, so that a band across rows or columns is exactly the pen's width.
    const double offset = (penWidth_ % 2 == 1) ? 0.5 : 0.0;
    const double ax = x0 + offset;
    const double ay = y0 + offset;
    const double bx = x1 + offset;
    const double by = y1 + offset;
    const double radius = penWidth_ / 2.0;
    const double dx = bx - ax;
    const double dy = by - ay;
    const double lengthSquared = dx * dx + dy * dy;

    const int left = static_cast<int>(std::max(std::floor(std::min(ax, bx) - radius), 0.0));
    const int right = static_cast<int>(
        std::min(std::ceil(std::max(ax, bx) + radius), static_cast<double>(width())));
    const int top = static_cast<int>(std::max(std::floor(std::min(ay, by) - radius), 0.0));
    const int bottom = static_cast<int>(
        std::min(std::ceil(std::max(ay, by) + radius), static_cast<double>(height())));
    for (int j = top; j < bottom; ++j) {
        for (int i = left; i < right; ++i) {
            const double px = i + 0.5 - ax;
            const double py = j + 0.5 - ay;
            double t = 0.0;
            if (lengthSquared > 0.0)
                t = std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0);
            const double ex = px - t * dx;
            const double ey = py - t * dy;
            if (ex * ex + ey * ey <= radius * radius)
                plot(i, j, pen_);
        }
    }
}

void PanelCanvas::textOut(int x, int y, const QString& text) {
    x = Saturate(x);
    y = Saturate(y);
    const QFont f = font();
    const QFontMetrics metrics(f, &image_);
    const int advance = metrics.horizontalAdvance(text);
    const int cellHeight = metrics.height();
    // Text entirely off the panel is skipped before the painter sees its
    // coordinates, which may be far beyond what it handles.
    if (x >= width() || y >= height() || x + advance <= 0 || y + cellHeight <= 0)
        return;
    fillBox(x, y, x + advance, y + cellHeight, brush_);
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(f);
    painter.setPen(QColor::fromRgb(fontColor_));
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

}  // namespace kelvane
