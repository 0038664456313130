#pragma once
// A canvas of floating-point colour on which brush strokes are laid, one over
// another, like paint. Strokes are rasterised here rather than by QPainter so
// that their soft edges and bristle marks are under our control and give the
// same pixels on every Qt version.

#include <QImage>

#include <array>
#include <vector>

namespace kelvane {

struct PaintColour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// One dab of a loaded brush: a short, round-ended band along `angle` (radians,
// x to the right, y downwards) whose paint thins towards its tail and shows
// the streaks of the brush's bristles across its width.
struct BrushStroke {
    double x = 0.0;  // centre, in canvas pixels
    double y = 0.0;
    double angle = 0.0;
    double length = 1.0;  // end to end
    double width = 1.0;
    PaintColour colour;
    double opacity = 1.0;
    std::array<double, 6> bristles = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};  // each in [0, 1]
};

class PaintCanvas {
public:
    PaintCanvas(int width, int height, const PaintColour& ground);

    int width() const { return width_; }
    int height() const { return height_; }
    PaintColour at(int x, int y) const { return pixels_[Index(x, y)]; }

    void Lay(const BrushStroke& stroke);

    // Mixes white into the pixel; `amount` in [0, 1].
    void Whiten(int x, int y, double amount);

    // The canvas reduced by averaging `factor` x `factor` blocks, as RGB32.
    QImage Reduced(int factor) const;

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<PaintColour> pixels_;
};

}  // namespace kelvane
