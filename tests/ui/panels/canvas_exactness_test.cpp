// The canvas draws rectangles and ellipses a row at a time and copies text it has
// drawn before; each must leave exactly the pixels of the plain definition: a
// rectangle's pixel is the pen's within the pen's width of a side, an ellipse's pixel
// is tested one by one against the inscribed ellipse and its outline, and a text is
// what the toolkit's painter draws over the same pixels, every time.

#include "ui/panels/panel_canvas.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QPainter>

#include "tests/ui/panels/pixel_probe.h"

namespace kelvane {
namespace {

using testing::Pixel;

struct Box {
    long long x1, y1, x2, y2;
};

// The box as the canvas takes it: corners saturated and put in order.
Box Normalised(int x1, int y1, int x2, int y2) {
    const auto sat = [](int v) {
        return std::clamp<long long>(v, -PanelCanvas::kCoordinateLimit,
                                     PanelCanvas::kCoordinateLimit);
    };
    Box b{sat(x1), sat(y1), sat(x2), sat(y2)};
    if (b.x2 < b.x1)
        std::swap(b.x1, b.x2);
    if (b.y2 < b.y1)
        std::swap(b.y1, b.y2);
    return b;
}

void Set(QImage& image, long long x, long long y, QRgb color) {
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
        image.setPixel(static_cast<int>(x), static_cast<int>(y), color);
}

// Pen within the pen's width of any side, brush elsewhere.
void ReferenceRectangle(QImage& image, int x1, int y1, int x2, int y2, int penWidth, QRgb pen,
                        QRgb brush) {
    const Box b = Normalised(x1, y1, x2, y2);
    const long long t = std::max(penWidth, 1);
    for (long long y = std::max(b.y1, 0LL); y < std::min<long long>(b.y2, image.height()); ++y)
        for (long long x = std::max(b.x1, 0LL); x < std::min<long long>(b.x2, image.width()); ++x) {
            const bool edge = x < b.x1 + t || x >= b.x2 - t || y < b.y1 + t || y >= b.y2 - t;
            Set(image, x, y, edge ? pen : brush);
        }
}

// Each pixel whose centre lies in the inscribed ellipse; the pen's where a pixel
// outside the ellipse lies within the pen's width along its row or column.
void ReferenceEllipse(QImage& image, int x1, int y1, int x2, int y2, int penWidth, QRgb pen,
                      QRgb brush) {
    const Box b = Normalised(x1, y1, x2, y2);
    const double w = static_cast<double>(b.x2 - b.x1);
    const double h = static_cast<double>(b.y2 - b.y1);
    const double sumX = static_cast<double>(b.x1 + b.x2);
    const double sumY = static_cast<double>(b.y1 + b.y2);
    const auto inside = [&](long long i, long long j) {
        if (i < b.x1 || i >= b.x2 || j < b.y1 || j >= b.y2)
            return false;
        const double u = 2.0 * static_cast<double>(i) + 1.0 - sumX;
        const double v = 2.0 * static_cast<double>(j) + 1.0 - sumY;
        return u * u * (h * h) + v * v * (w * w) <= (w * w) * (h * h);
    };
    // Looking as far as the box is wide or high always finds a pixel outside it,
    // so a wider pen outlines every pixel; this keeps the loop short.
    const long long t =
        std::min<long long>(std::max(penWidth, 1), std::min(b.x2 - b.x1, b.y2 - b.y1));
    for (long long j = std::max(b.y1, 0LL); j < std::min<long long>(b.y2, image.height()); ++j)
        for (long long i = std::max(b.x1, 0LL); i < std::min<long long>(b.x2, image.width()); ++i) {
            if (!inside(i, j))
                continue;
            bool outline = false;
            for (long long k = 1; k <= t && !outline; ++k)
                outline = !inside(i - k, j) || !inside(i + k, j) || !inside(i, j - k) ||
                          !inside(i, j + k);
            Set(image, i, j, outline ? pen : brush);
        }
}

struct ShapeCase {
    const char* label;
    int x1, y1, x2, y2;
};

// Several of one size in a row, so that a shape kept from one box serves the next;
// boxes across every edge, boxes from a pixel to far beyond the picture, and boxes
// either side of the height up to which the canvas keeps a shape.
const ShapeCase kShapes[] = {
    {"unit circle", 32, 22, 48, 38},
    {"unit circle moved", 12, 2, 28, 18},
    {"unit circle over the bottom edge", 40, 42, 56, 58},
    {"unit circle over the top left corner", -7, -9, 9, 7},
    {"narrow", 3, 2, 8, 27},
    {"flat", 1, 10, 39, 15},
    {"reversed corners", 30, 25, 10, 5},
    {"three pixels", 17, 17, 20, 20},
    {"one pixel", 5, 5, 6, 6},
    {"two by one", 5, 5, 7, 6},
    {"one column", 50, 3, 51, 40},
    {"odd by even", 20, 20, 37, 36},
    {"the whole picture", 0, 0, 60, 50},
    {"centred far beyond", -300, -100, 400, 180},
    {"wide and flat far beyond both sides", -5000, 20, 5000, 30},
    {"as high as a kept shape", 10, -500, 50, 524},
    {"one row higher than a kept shape", 10, -500, 50, 525},
    {"tall far beyond top and bottom", 20, -5000, 30, 5000},
    {"everything", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {"unit circle again", 32, 22, 48, 38},
};

QRgb ColourOf(int index) {
    return 0xff000000u | static_cast<QRgb>((index * 0x3a7f1d + 0x1234) & 0xffffff);
}

using CanvasShape = void (PanelCanvas::*)(int, int, int, int);
using ShapeReference = void (*)(QImage&, int, int, int, int, int, QRgb, QRgb);

void ExpectShapesMatch(CanvasShape draw, ShapeReference reference,
                       std::initializer_list<int> penWidths) {
    for (const int penWidth : penWidths) {
        SCOPED_TRACE("pen width " + std::to_string(penWidth));
        PanelCanvas canvas(60, 50);
        QImage expected = canvas.image().copy();
        canvas.setPenWidth(penWidth);
        int index = 0;
        for (const ShapeCase& c : kShapes) {
            SCOPED_TRACE(c.label);
            // Distinct colours show each shape over the ones before; one case in
            // four has pen and brush alike.
            const QRgb pen = ColourOf(2 * index);
            const QRgb brush = index % 4 == 3 ? pen : ColourOf(2 * index + 1);
            ++index;
            canvas.setPenColor(QColor::fromRgb(pen));
            canvas.setBrushColor(QColor::fromRgb(brush));
            (canvas.*draw)(c.x1, c.y1, c.x2, c.y2);
            reference(expected, c.x1, c.y1, c.x2, c.y2, penWidth, pen, brush);
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    ASSERT_EQ(Pixel(canvas.image(), x, y), Pixel(expected, x, y))
                        << "at " << x << ',' << y;
        }
    }
}

TEST(CanvasExactness, RectanglesMatchTheirDefinition) {
    // The widest pen must not overflow the sums with the box's corners.
    ExpectShapesMatch(&PanelCanvas::rectangle, ReferenceRectangle,
                      {1, 2, 3, 4, 7, 40, 1000, INT_MAX});
}

TEST(CanvasExactness, EllipsesMatchTheirDefinition) {
    // The reference looks pixel by pixel as far as the pen reaches, which inside
    // the largest boxes would take long for wider pens than these.
    ExpectShapesMatch(&PanelCanvas::ellipse, ReferenceEllipse, {1, 2, 3, 4, 7, 40, 1000});
}

// What lies under a text: the whole canvas is painted anew before each text.
using Background = std::function<void(PanelCanvas&)>;

void Clear(PanelCanvas& canvas, QRgb color) {
    canvas.setPenWidth(1);
    canvas.setPenColor(QColor::fromRgb(color));
    canvas.setBrushColor(QColor::fromRgb(color));
    canvas.rectangle(0, 0, canvas.width(), canvas.height());
}

void White(PanelCanvas& canvas) { Clear(canvas, 0xffffffffu); }

// Pixels of every colour behind the title's place.
void Noise(PanelCanvas& canvas) {
    White(canvas);
    std::mt19937 bits(7);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            const QRgb c = 0xff000000u | (bits() & 0xffffff);
            canvas.setPenColor(QColor::fromRgb(c));
            canvas.rectangle(x, y, x + 1, y + 1);
        }
}

// White but for one pixel left of the title's cells, where its glyphs may
// still reach.
void OneDotBeside(PanelCanvas& canvas) {
    White(canvas);
    canvas.setPenColor(Qt::black);
    canvas.rectangle(38, 8, 39, 9);
}

struct TextStep {
    const char* label;
    Background background;
    QRgb brush;
    const char* font;
    int pointSize;
    bool bold;
    QRgb color;
    int x, y;
    const char* text;
};

int DifferingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += Pixel(a, x, y) != Pixel(b, x, y);
    return n;
}

// The text as the toolkit's painter draws it over the canvas's picture, with the
// canvas's settings: cells filled with the brush, glyphs anti-aliased on top,
// nothing clipped but to the picture.
QImage ToolkitText(const PanelCanvas& canvas, int x, int y, const QString& text) {
    QImage image = canvas.image().copy();
    const QFont font = canvas.font();
    const QFontMetrics metrics(font, &image);
    QPainter painter(&image);
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                     canvas.brushColor());
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(canvas.fontColor());
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    painter.end();
    return image;
}

constexpr QRgb kWhite = 0xffffffffu;
constexpr QRgb kNavy = 0xff000080u;
const char* const kTimes = "Times New Roman";

// The title as the weight panel writes it.
const TextStep kTitle{"title", White, kWhite, kTimes, 11, true, kNavy, 40, 2, "Connection Weights"};

// The title with one thing changed.
TextStep Varied(const char* label, const std::function<void(TextStep&)>& change) {
    TextStep s = kTitle;
    s.label = label;
    change(s);
    return s;
}

TEST(CanvasExactness, TextIsThePaintersOwnEveryTime) {
    // Each variation follows the title itself over the same pixels, so a copy of
    // the title would be at hand if the variation were mistaken for it.
    const TextStep variations[] = {
        Varied("again", [](TextStep&) {}),
        Varied("over other pixels", [](TextStep& s) { s.background = Noise; }),
        Varied("beside a dot", [](TextStep& s) { s.background = OneDotBeside; }),
        Varied("another brush", [](TextStep& s) { s.brush = 0xff00ff00u; }),
        Varied("another colour", [](TextStep& s) { s.color = 0xffff0000u; }),
        Varied("another size", [](TextStep& s) { s.pointSize = 10; }),
        Varied("not bold", [](TextStep& s) { s.bold = false; }),
        Varied("another face", [](TextStep& s) { s.font = "Liberation Sans"; }),
        Varied("a pixel along", [](TextStep& s) { s.x = 41; }),
        Varied("a pixel down", [](TextStep& s) { s.y = 3; }),
        Varied("another text", [](TextStep& s) { s.text = "Connection Weight"; }),
        Varied("partly off the left edge", [](TextStep& s) { s.x = -20; }),
        Varied("partly off the bottom", [](TextStep& s) { s.y = 32; }),
    };
    std::vector<TextStep> steps;
    for (const TextStep& v : variations) {
        steps.push_back(kTitle);
        steps.push_back(v);
    }
    // The same other pixels twice; more texts than the canvas keeps, then the first.
    steps.push_back(Varied("over other pixels", [](TextStep& s) { s.background = Noise; }));
    steps.push_back(
        Varied("over the same other pixels", [](TextStep& s) { s.background = Noise; }));
    // Glyphs whose ink reaches a pixel beyond the text's cells on either side.
    for (const Background& under : {Background(White), Background(Noise), Background(Noise),
                                    Background(OneDotBeside), Background(White)})
        steps.push_back(Varied("ink beyond the cells", [&under](TextStep& s) {
            s.background = under;
            s.text = "jWf";
        }));
    for (const char* text : {"Activation", "accessibility", "trial", "Target Stimulus"})
        steps.push_back(Varied(text, [text](TextStep& s) { s.text = text; }));
    steps.push_back(kTitle);

    PanelCanvas repeated(220, 40);
    for (const TextStep& s : steps) {
        SCOPED_TRACE(s.label);
        PanelCanvas fresh(220, 40);
        for (PanelCanvas* canvas : {&repeated, &fresh}) {
            s.background(*canvas);
            canvas->setBrushColor(QColor::fromRgb(s.brush));
            canvas->setFont(QString::fromLatin1(s.font), s.pointSize, s.bold,
                            QColor::fromRgb(s.color));
        }
        const QImage expected = ToolkitText(fresh, s.x, s.y, QString::fromLatin1(s.text));
        repeated.textOut(s.x, s.y, QString::fromLatin1(s.text));
        ASSERT_EQ(DifferingPixels(repeated.image(), expected), 0);
    }
}

}  // namespace
}  // namespace kelvane
