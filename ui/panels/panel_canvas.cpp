#include "ui/panels/panel_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <QFontMetrics>
#include <QPainter>

#include "ui/panels/panel_sizes.h"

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

// Fills columns x0..x1-1 of a row of the picture, clipped to its width.
void FillSpan(QRgb* row, long long x0, long long x1, int width, QRgb color) {
    x0 = std::max(x0, 0LL);
    x1 = std::min(x1, static_cast<long long>(width));
    for (long long x = x0; x < x1; ++x)
        row[x] = color;
}

}  // namespace

PanelCanvas::PanelCanvas(int width, int height)
    : image_(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32),
      width_(image_.width()),
      height_(image_.height()),
      stride_(image_.bytesPerLine() / qsizetype{sizeof(QRgb)}),
      fontName_(QStringLiteral("Times New Roman")),
      clipRight_(width_),
      clipBottom_(height_),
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
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height());
    if (y0 >= y1)
        return;
    QRgb* row = pixels() + y0 * stride();
    for (int y = y0; y < y1; ++y, row += stride())
        FillSpan(row, x0, x1, width(), color);
}

void PanelCanvas::setLineClip(const CanvasBox& box) {
    clipLeft_ = std::clamp(box.x1, 0, width_);
    clipTop_ = std::clamp(box.y1, 0, height_);
    clipRight_ = std::clamp(box.x2, clipLeft_, width_);
    clipBottom_ = std::clamp(box.y2, clipTop_, height_);
}

void PanelCanvas::plot(int x, int y, QRgb color) {
    if (x >= clipLeft_ && y >= clipTop_ && x < clipRight_ && y < clipBottom_)
        reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = color;
}

void PanelCanvas::rectangle(int x1, int y1, int x2, int y2) {
    Normalise(x1, y1, x2, y2);
    if (x1 == x2 || y1 == y2)
        return;
    // A pixel of the box is the pen's when it lies within the pen's width of any
    // side, the brush's otherwise. Row by row, that is a run of pen, one of
    // brush and one of pen, or pen across the whole row.
    const long long t = std::max(penWidth_, 1);
    const long long brushLeft = x1 + t;
    const long long brushRight = x2 - t;
    const int top = std::max(y1, 0);
    const int bottom = std::min(y2, height());
    if (top >= bottom)
        return;
    QRgb* row = pixels() + top * stride();
    // With pen and brush alike, as for the weight squares, the box is one colour.
    const bool solid = pen_ == brush_;
    for (int y = top; y < bottom; ++y, row += stride()) {
        if (solid || y < y1 + t || y >= y2 - t || brushLeft >= brushRight) {
            FillSpan(row, x1, x2, width(), pen_);
            continue;
        }
        FillSpan(row, x1, brushLeft, width(), pen_);
        FillSpan(row, brushLeft, brushRight, width(), brush_);
        FillSpan(row, brushRight, x2, width(), pen_);
    }
}

namespace {

// Columns begin..end-1 of one row; empty when end <= begin.
struct Span {
    long long begin = 0;
    long long end = 0;

    bool empty() const { return end <= begin; }
    friend Span Intersect(Span a, Span b) {
        return {std::max(a.begin, b.begin), std::min(a.end, b.end)};
    }
};

// The pixels of the ellipse inscribed in a box: those whose centre lies within
// it. With u and v the centre's offsets from the box's centre in half pixels,
// that is (u / w)^2 + (v / h)^2 <= 1, here multiplied out; the test is exact for
// any box up to 2^13 pixels across. Pixels outside the box never count, so the
// ellipse cannot leave it.
//
// Rounding is monotonic, so the test, as computed, holds for a pixel whenever
// it holds for one at least as far from the centre along the same row or
// column. Hence each row of the ellipse is one run of columns, symmetric about
// the centre, found by halving; and a row nearer the centre holds every column
// of a row farther out.
class InscribedEllipse {
public:
    InscribedEllipse(int x1, int y1, int x2, int y2)
        : x1_(x1),
          y1_(y1),
          x2_(x2),
          y2_(y2),
          w_(static_cast<double>(x2) - x1),
          h_(static_cast<double>(y2) - y1),
          sumX_(static_cast<double>(x1) + x2),
          sumY_(static_cast<double>(y1) + y2) {}

    bool inside(long long i, long long j) const {
        if (i < x1_ || i >= x2_ || j < y1_ || j >= y2_)
            return false;
        const double u = 2.0 * static_cast<double>(i) + 1.0 - sumX_;
        const double v = 2.0 * static_cast<double>(j) + 1.0 - sumY_;
        return u * u * (h_ * h_) + v * v * (w_ * w_) <= (w_ * w_) * (h_ * h_);
    }

    // The columns of row j that belong to the ellipse.
    Span row(long long j) const {
        // The column nearest the centre (right of it when the box is even).
        const long long middle = FloorDiv(static_cast<long long>(x1_) + x2_, 2);
        if (!inside(middle, j))
            return {};
        // The last column inside lies in [last, beyond).
        long long last = middle;
        long long beyond = x2_;
        while (beyond - last > 1) {
            const long long mid = last + (beyond - last) / 2;
            (inside(mid, j) ? last : beyond) = mid;
        }
        const long long first = static_cast<long long>(x1_) + x2_ - 1 - last;
        return {first, last + 1};
    }

private:
    int x1_, y1_, x2_, y2_;
    double w_, h_, sumX_, sumY_;
};

}  // namespace

void PanelCanvas::ellipse(int x1, int y1, int x2, int y2) {
    Normalise(x1, y1, x2, y2);
    if (x1 == x2 || y1 == y2)
        return;
    const int top = std::max(y1, 0);
    const int bottom = std::min(y2, height());
    if (top >= bottom)
        return;
    // All quantities of the test are whole numbers well within a double's exact
    // range, so the shape does not depend on where its box lies: the rows of a
    // box at the origin, moved, are the rows of the same box anywhere.
    const InscribedEllipse shape(x1, y1, x2, y2);
    const int w = x2 - x1;
    const int h = y2 - y1;
    const bool kept = h <= kShapeRows;
    if (kept && (shape_.width != w || shape_.height != h)) {
        const InscribedEllipse atOrigin(0, 0, w, h);
        shape_.rows.resize(static_cast<std::size_t>(h));
        for (int j = 0; j < h; ++j) {
            const Span row = atOrigin.row(j);
            shape_.rows[static_cast<std::size_t>(j)] = {row.begin, row.end};
        }
        shape_.width = w;
        shape_.height = h;
    }
    const auto rowAt = [&](long long j) -> Span {
        if (j < y1 || j >= y2)
            return {};
        if (!kept)
            return shape.row(j);
        const auto [begin, end] = shape_.rows[static_cast<std::size_t>(j - y1)];
        return {begin + x1, end + x1};
    };

    // The outline is every pixel of the ellipse within the pen's width of a
    // pixel outside it, looking along rows and columns: a closed ring one pixel
    // thick at width 1. A pixel of row j is inside the ring when it is at least
    // the pen's width from both ends of its row and belongs to every row up to
    // the pen's width above and below; of those rows, the one farthest from the
    // centre, which is the top or the bottom one, holds the fewest columns.
    const long long t = std::max(penWidth_, 1);
    QRgb* line = pixels() + top * stride();
    for (int j = top; j < bottom; ++j, line += stride()) {
        const Span row = rowAt(j);
        if (row.empty())
            continue;
        Span fill = Intersect({row.begin + t, row.end - t}, Intersect(rowAt(j - t), rowAt(j + t)));
        if (fill.empty())
            fill = {row.end, row.end};
        FillSpan(line, row.begin, fill.begin, width(), pen_);
        FillSpan(line, fill.begin, fill.end, width(), brush_);
        FillSpan(line, fill.end, row.end, width(), pen_);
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

    const int left = static_cast<int>(
        std::max(std::floor(std::min(ax, bx) - radius), static_cast<double>(clipLeft_)));
    const int right = static_cast<int>(
        std::min(std::ceil(std::max(ax, bx) + radius), static_cast<double>(clipRight_)));
    const int top = static_cast<int>(
        std::max(std::floor(std::min(ay, by) - radius), static_cast<double>(clipTop_)));
    const int bottom = static_cast<int>(
        std::min(std::ceil(std::max(ay, by) + radius), static_cast<double>(clipBottom_)));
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

PanelCanvas::TextStamp& PanelCanvas::stampFor(int x, int y, const QString& text) {
    for (TextStamp& s : stamps_) {
        if (s.origin == QPoint(x, y) && s.fontSize == fontSize_ && s.fontBold == fontBold_ &&
            s.fontColor == fontColor_ && s.text == text && s.fontName == fontName_)
            return s;
    }
    TextStamp& s = stamps_[nextStamp_];
    nextStamp_ = (nextStamp_ + 1) % kTextStamps;
    s.text = text;
    s.fontName = fontName_;
    s.fontSize = fontSize_;
    s.fontBold = fontBold_;
    s.fontColor = fontColor_;
    s.origin = QPoint(x, y);
    const QFontMetrics metrics(font(), &image_);
    s.advance = metrics.horizontalAdvance(text);
    s.cellHeight = metrics.height();
    s.ascent = metrics.ascent();
    s.drawn = false;
    // Whatever drawing the text may change: its cells and its glyphs' ink, with
    // a margin for anti-aliasing. The painter is clipped to this area, so no
    // pixel outside it can change.
    constexpr int kMargin = 3;
    const QRect cells(x, y, s.advance, s.cellHeight);
    const QRect ink = metrics.boundingRect(text).translated(x, y + s.ascent);
    s.area =
        cells.united(ink).adjusted(-kMargin, -kMargin, kMargin, kMargin).intersected(image_.rect());
    if (s.before.size() != s.area.size()) {
        s.before = QImage(s.area.size(), image_.format());
        s.after = QImage(s.area.size(), image_.format());
    }
    return s;
}

bool PanelCanvas::areaEquals(const QRect& area, const QImage& saved) {
    const QRgb* row = pixels() + area.top() * stride() + area.left();
    for (int y = 0; y < area.height(); ++y, row += stride()) {
        const auto* keep = reinterpret_cast<const QRgb*>(saved.constScanLine(y));
        if (!std::equal(row, row + area.width(), keep))
            return false;
    }
    return true;
}

void PanelCanvas::saveArea(const QRect& area, QImage& to) {
    const QRgb* row = pixels() + area.top() * stride() + area.left();
    for (int y = 0; y < area.height(); ++y, row += stride())
        std::copy(row, row + area.width(), reinterpret_cast<QRgb*>(to.scanLine(y)));
}

void PanelCanvas::restoreArea(const QRect& area, const QImage& from) {
    QRgb* row = pixels() + area.top() * stride() + area.left();
    for (int y = 0; y < area.height(); ++y, row += stride()) {
        const auto* saved = reinterpret_cast<const QRgb*>(from.constScanLine(y));
        std::copy(saved, saved + area.width(), row);
    }
}

void PanelCanvas::textOut(int x, int y, const QString& text) {
    x = Saturate(x);
    y = Saturate(y);
    TextStamp& stamp = stampFor(x, y, text);
    // Text entirely off the panel is skipped before the painter sees its
    // coordinates, which may be far beyond what it handles.
    if (x >= width() || y >= height() || x + stamp.advance <= 0 || y + stamp.cellHeight <= 0)
        return;
    fillBox(x, y, x + stamp.advance, y + stamp.cellHeight, brush_);
    // The same text over the same pixels draws the same pixels again.
    if (stamp.drawn && areaEquals(stamp.area, stamp.before)) {
        restoreArea(stamp.area, stamp.after);
        return;
    }
    saveArea(stamp.area, stamp.before);
    {
        QPainter painter(&image_);
        painter.setClipRect(stamp.area);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(font());
        painter.setPen(QColor::fromRgb(fontColor_));
        painter.drawText(QPoint(x, y + stamp.ascent), text);
    }
    saveArea(stamp.area, stamp.after);
    stamp.drawn = true;
}

}  // namespace kelvane
