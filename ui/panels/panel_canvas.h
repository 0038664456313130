#pragma once
// The drawing surface of one panel: a picture of the panel's size, with the
// drawing state and the conventions that the panel layouts are measured in.
// The panel drawings use nothing else, so every convention below lives here
// and only here:
//
// - pen (colour, width), brush colour and font (name, size, bold, colour) stay
//   as set until changed, across calls from different drawings;
// - a rectangle or ellipse (x1, y1, x2, y2) lies within columns x1..x2-1 and
//   rows y1..y2-1; its outline runs along the inside of that box and its inside
//   is filled with the brush;
// - lineTo draws from the current position to (x, y), including the start and
//   excluding the end point, and moves the current position there;
// - textOut puts the top-left corner of the first character cell at (x, y), in
//   the font colour, on cells filled with the brush colour;
// - everything is clipped to the panel, and lines also to the line clip box,
//   which is the whole panel until set otherwise.
//
// Rectangles, ellipses and lines are set pixel by pixel, so they are exact and
// never blended; the painter's own rectangles cover one pixel more and its
// lines include their end point, so it draws only the text here, anti-aliased.
//
// A panel drawing repeats itself many times in a run: the same title at the same
// place over the same pixels. Text is therefore kept as a stamp, the pixels it
// covers before and after drawing, and a repeat over the same pixels copies the
// stamp instead of laying out and rasterising the glyphs again. That is both
// faster and free of allocation once each text has been drawn once. A stamp
// holds the glyphs of the fonts as they were when it was made; the application
// installs its font substitutes before anything is drawn and never changes them.

#include <array>
#include <utility>
#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace kelvane {

// A box as rectangle and ellipse take it: columns x1..x2-1, rows y1..y2-1.
struct CanvasBox {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;

    friend bool operator==(const CanvasBox&, const CanvasBox&) = default;
};

class PanelCanvas {
public:
    // Coordinates are saturated to this magnitude on entry, so that no sum or
    // product inside the canvas can overflow. Within the panel the effect of
    // moving an end point that far away is far below a pixel.
    static constexpr int kCoordinateLimit = 1 << 29;

    // A white picture of the given size (at least 1 x 1) at 96 pixels per inch,
    // with the state of a fresh canvas: solid black pen 1 pixel wide, white
    // brush, black 9-point "Times New Roman", current position (0, 0).
    PanelCanvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void setPenColor(const QColor& color) { pen_ = Opaque(color); }
    QColor penColor() const { return QColor::fromRgb(pen_); }
    // Widths below 1 draw as 1.
    void setPenWidth(int width) { penWidth_ = width; }
    int penWidth() const { return penWidth_; }
    void setBrushColor(const QColor& color) { brush_ = Opaque(color); }
    QColor brushColor() const { return QColor::fromRgb(brush_); }

    // Bold is the only style; setting the font clears any other.
    void setFont(const QString& family, int pointSize, bool bold, const QColor& color);
    void setFontSize(int pointSize) { fontSize_ = pointSize; }
    void setFontColor(const QColor& color) { fontColor_ = Opaque(color); }
    const QString& fontName() const { return fontName_; }
    int fontSize() const { return fontSize_; }
    bool fontBold() const { return fontBold_; }
    QColor fontColor() const { return QColor::fromRgb(fontColor_); }
    // The font that textOut draws with.
    QFont font() const;

    void rectangle(int x1, int y1, int x2, int y2);
    void ellipse(int x1, int y1, int x2, int y2);
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    // Lines set only pixels within this box (as a rectangle takes it); the rest
    // of the line is left out. The box is kept until set again.
    void setLineClip(const CanvasBox& box);
    // Lines reach the whole panel again.
    void clearLineClip() { setLineClip({0, 0, width_, height_}); }
    QPoint penPosition() const { return position_; }
    void textOut(int x, int y, const QString& text);

    const QImage& image() const { return image_; }

    // The outer size of the main window, which the clearing of a panel reaches
    // for. The window reports it whenever it changes.
    void setWindowOuterSize(QSize size) { windowOuterSize_ = size; }
    QSize windowOuterSize() const { return windowOuterSize_; }

    // A font size in points as whole pixels of em height at 96 pixels per inch,
    // rounded to nearest: 9 pt is 12 px, 10 pt 13 px, 11 pt 15 px.
    static int PointsToPixels(int points);

private:
    static QRgb Opaque(const QColor& color) { return color.rgb() | 0xff000000u; }

    // A text as it was last drawn at one place in one font and colour: the
    // extent of its cells, the pixels that drawing it may change (`area`, within
    // the picture) and those pixels just before and just after it was drawn.
    struct TextStamp {
        QString text;
        QString fontName;
        int fontSize = 0;
        bool fontBold = false;
        QRgb fontColor = 0;
        QPoint origin;
        int advance = 0;
        int cellHeight = 0;
        int ascent = 0;
        QRect area;
        QImage before;
        QImage after;
        bool drawn = false;
    };
    // A panel writes at most three texts (the chart: title and two labels).
    static constexpr int kTextStamps = 4;

    // The columns of each row of an ellipse, relative to its box's left edge, for
    // the last box size drawn: a panel draws forty circles of one size. Boxes up
    // to kShapeRows rows high are kept.
    struct EllipseShape {
        int width = 0;
        int height = 0;
        std::vector<std::pair<long long, long long>> rows;
    };
    static constexpr int kShapeRows = 1024;

    // The first pixel of the picture; rows are `stride()` pixels apart. Taken
    // anew by every drawing operation, since a copy of image() handed out
    // before must keep its own pixels.
    QRgb* pixels() { return reinterpret_cast<QRgb*>(image_.bits()); }
    qsizetype stride() const { return stride_; }

    // Fills columns x0..x1-1 of rows y0..y1-1, clipped to the picture.
    void fillBox(int x0, int y0, int x1, int y1, QRgb color);
    void plot(int x, int y, QRgb color);
    void thinLine(int x0, int y0, int x1, int y1);
    void wideLine(int x0, int y0, int x1, int y1);

    // The stamp of this text with the current font at (x, y); a new one, not
    // yet drawn, if there is none.
    TextStamp& stampFor(int x, int y, const QString& text);
    bool areaEquals(const QRect& area, const QImage& saved);
    void saveArea(const QRect& area, QImage& to);
    void restoreArea(const QRect& area, const QImage& from);

    QImage image_;
    // The picture's size and row length in pixels, which never change.
    int width_;
    int height_;
    qsizetype stride_;
    QRgb pen_ = 0xff000000u;
    int penWidth_ = 1;
    QRgb brush_ = 0xffffffffu;
    QString fontName_;
    int fontSize_ = 9;
    bool fontBold_ = false;
    QRgb fontColor_ = 0xff000000u;
    QPoint position_{0, 0};
    // Columns clipLeft_..clipRight_-1 and rows clipTop_..clipBottom_-1, always
    // within the picture.
    int clipLeft_ = 0;
    int clipTop_ = 0;
    int clipRight_;
    int clipBottom_;
    QSize windowOuterSize_;
    std::array<TextStamp, kTextStamps> stamps_;
    EllipseShape shape_;
    int nextStamp_ = 0;
};

}  // namespace kelvane
