// The decorative painting: brush strokes sampled from a plainly drawn motif,
// laid coarse to fine like an impressionist's, then posterised to a small palette.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "model/random_source.h"
#include "ui/artwork/artwork.h"
#include "ui/artwork/paint_canvas.h"
#include "ui/artwork/palette_reduction.h"
#include "ui/artwork/plant_scene.h"

namespace kelvane {
namespace {

// The painting is made at twice its size and reduced, which softens the
// strokes' edges the way a brush does.
constexpr int kScale = 2;
// Any fixed seed would do; this one gives a pleasant fall of the strokes.
constexpr std::uint32_t kBrushSeed = 1872;
// Few enough colours for visibly flat patches, enough to keep the sky smooth.
constexpr int kPosterColours = 32;

// Strokes along walls and chimneys run straight up.
constexpr double kUpright = std::numbers::pi / 2;

// The canvas primer that shows between the first strokes.
constexpr PaintColour kPrimer = {226.0, 218.0, 200.0};

class Hand {
public:
    explicit Hand(std::uint32_t seed) : random_(seed) {}
    double Between(double low, double high) { return low + (high - low) * random_.nextReal(); }
    bool Chance(double p) { return random_.nextReal() < p; }
    std::uint32_t Below(std::uint32_t n) { return random_.nextBelow(n); }

private:
    RandomSource random_;
};

// How strokes go in each part of the motif: their direction, their shape, and
// the touches of other colours an impressionist breaks a plain area with.
struct RegionStyle {
    double angle;
    double angleJitter;
    double lengthFactor;
    double widthFactor;
    double accentChance;
    std::array<PaintColour, 3> accents;
};

RegionStyle StyleOf(SceneRegion region) {
    switch (region) {
    case SceneRegion::Sky:
        return {-0.35, 0.3, 1.0, 1.0, 0.18, {{{246, 236, 214}, {204, 204, 236}, {198, 230, 242}}}};
    case SceneRegion::Haze:
        return {-0.1, 0.2, 1.1, 0.9, 0.2, {{{214, 196, 214}, {186, 200, 222}, {230, 222, 210}}}};
    case SceneRegion::Smoke:
        return {-0.2, 0.35, 1.1, 1.1, 0.25, {{{250, 246, 240}, {214, 206, 230}, {240, 222, 222}}}};
    case SceneRegion::Building:
        return {kUpright, 0.15, 0.9,
                0.9,      0.3,  {{{126, 108, 160}, {214, 184, 140}, {176, 160, 182}}}};
    case SceneRegion::Chimney:
        return {kUpright, 0.05, 1.2, 0.6, 0.1, {{{196, 96, 74}, {90, 76, 110}, {160, 112, 104}}}};
    case SceneRegion::Heap:
        return {0.0, 0.7, 1.0, 1.0, 0.25, {{{226, 92, 40}, {252, 230, 128}, {240, 160, 60}}}};
    case SceneRegion::Quay:
        return {0.0, 0.08, 1.4, 0.7, 0.15, {{{120, 90, 110}, {70, 66, 96}, {170, 140, 110}}}};
    case SceneRegion::Water:
        return {0.0, 0.08, 1.8, 0.6, 0.28, {{{44, 76, 134}, {80, 156, 164}, {196, 214, 228}}}};
    }
    return {0.0, 0.0, 1.0, 1.0, 0.0, {}};
}

// One pass of strokes of one brush size. A pass with a threshold paints only
// where the canvas still differs from the motif by more than it, so the finer
// brushes add detail where it is missing and leave the broad strokes alone.
struct Pass {
    double spacing;  // between stroke centres, canvas pixels
    double length;
    double width;
    double opacity;
    double threshold;  // mean channel difference; 0 paints everywhere
};

constexpr Pass kPasses[] = {
    {9.0, 22.0, 11.0, 0.9, 0.0},
    {6.0, 14.0, 7.0, 0.85, 10.0},
    {4.0, 9.0, 4.5, 0.9, 14.0},
    {3.0, 6.0, 3.0, 0.9, 18.0},
};

double Difference(const PaintColour& painted, QRgb wanted) {
    return (std::abs(painted.r - qRed(wanted)) + std::abs(painted.g - qGreen(wanted)) +
            std::abs(painted.b - qBlue(wanted))) /
           3.0;
}

struct Spot {
    int x;
    int y;
};

// Where a pass puts its strokes: one per grid cell, at a random point of the
// cell, or, for a thresholded pass, at the cell's worst point if the cell as a
// whole is still off.
std::vector<Spot> StrokeSpots(const PaintCanvas& canvas, const PlantScene& scene, const Pass& pass,
                              Hand& hand) {
    std::vector<Spot> spots;
    const int cell = static_cast<int>(pass.spacing);
    for (int top = 0; top < canvas.height(); top += cell) {
        for (int left = 0; left < canvas.width(); left += cell) {
            const int right = std::min(left + cell, canvas.width());
            const int bottom = std::min(top + cell, canvas.height());
            if (pass.threshold <= 0.0) {
                spots.push_back({static_cast<int>(hand.Between(left, right)),
                                 static_cast<int>(hand.Between(top, bottom))});
                continue;
            }
            double sum = 0.0;
            double worst = -1.0;
            Spot worstSpot{left, top};
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) {
                    const double d = Difference(canvas.at(x, y), scene.colour.pixel(x, y));
                    sum += d;
                    if (d > worst) {
                        worst = d;
                        worstSpot = {x, y};
                    }
                }
            }
            if (sum / ((right - left) * (bottom - top)) > pass.threshold)
                spots.push_back(worstSpot);
        }
    }
    // Strokes laid in random order overlap each other the way a painter's do.
    for (std::size_t i = spots.size(); i > 1; --i) {
        std::swap(spots[i - 1], spots[hand.Below(static_cast<std::uint32_t>(i))]);
    }
    return spots;
}

PaintColour Loaded(QRgb wanted, const RegionStyle& style, Hand& hand) {
    PaintColour c{static_cast<double>(qRed(wanted)), static_cast<double>(qGreen(wanted)),
                  static_cast<double>(qBlue(wanted))};
    if (hand.Chance(style.accentChance)) {
        const PaintColour& accent = style.accents[hand.Below(3)];
        const double share = hand.Between(0.3, 0.6);
        c.r += (accent.r - c.r) * share;
        c.g += (accent.g - c.g) * share;
        c.b += (accent.b - c.b) * share;
    }
    const double light = hand.Between(0.93, 1.07);
    c.r = c.r * light + hand.Between(-8.0, 8.0);
    c.g = c.g * light + hand.Between(-8.0, 8.0);
    c.b = c.b * light + hand.Between(-8.0, 8.0);
    return c;
}

BrushStroke StrokeAt(const Spot& spot, const PlantScene& scene, const Pass& pass, Hand& hand) {
    const RegionStyle style = StyleOf(scene.RegionAt(spot.x, spot.y));
    BrushStroke s;
    s.x = spot.x + 0.5;
    s.y = spot.y + 0.5;
    s.angle = style.angle + hand.Between(-style.angleJitter, style.angleJitter);
    s.length = pass.length * style.lengthFactor * hand.Between(0.75, 1.25);
    s.width = pass.width * style.widthFactor * hand.Between(0.8, 1.2);
    s.colour = Loaded(scene.colour.pixel(spot.x, spot.y), style, hand);
    s.opacity = pass.opacity;
    for (double& b : s.bristles)
        b = hand.Between(0.55, 1.0);
    return s;
}

// A soft white margin, as if the painting were left unfinished at its edges:
// white dabs along the border, then white mixed in towards the very edge.
void WhitenBorder(PaintCanvas& canvas, Hand& hand) {
    const int w = canvas.width();
    const int h = canvas.height();
    const double margin = 9.0 * kScale;

    struct Edge {
        double x0, y0, dx, dy, inX, inY;  // start, direction along, direction inwards
        int length;
    };
    const Edge edges[] = {
        {0, 0, 1, 0, 0, 1, w},
        {0, h - 1.0, 1, 0, 0, -1, w},
        {0, 0, 0, 1, 1, 0, h},
        {w - 1.0, 0, 0, 1, -1, 0, h},
    };
    for (const Edge& e : edges) {
        for (int along = 0; along < e.length; along += 3) {
            const double in = hand.Between(0.0, margin + 4.0 * kScale);
            BrushStroke s;
            s.x = e.x0 + e.dx * along + e.inX * in;
            s.y = e.y0 + e.dy * along + e.inY * in;
            s.angle = std::atan2(e.dy, e.dx) + hand.Between(-0.2, 0.2);
            s.length = hand.Between(12.0, 22.0);
            s.width = hand.Between(4.0, 7.0);
            s.colour = {hand.Between(246.0, 255.0), hand.Between(246.0, 255.0), 255.0};
            s.opacity = std::clamp(1.1 - in / (margin + 4.0 * kScale), 0.15, 1.0);
            for (double& b : s.bristles)
                b = hand.Between(0.6, 1.0);
            canvas.Lay(s);
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double edge = std::min({x, y, w - 1 - x, h - 1 - y}) + 0.5;
            const double whiteness = 1.4 - edge / (0.8 * margin);
            if (whiteness > 0.0)
                canvas.Whiten(x, y, whiteness);
        }
    }
}

}  // namespace

QImage DecorativePicture() {
    const PlantScene scene = DrawPlantScene(kScale);
    PaintCanvas canvas(kPictureWidth * kScale, kPictureHeight * kScale, kPrimer);
    Hand hand(kBrushSeed);

    for (const Pass& pass : kPasses) {
        for (const Spot& spot : StrokeSpots(canvas, scene, pass, hand)) {
            canvas.Lay(StrokeAt(spot, scene, pass, hand));
        }
    }
    WhitenBorder(canvas, hand);

    const QImage painted = canvas.Reduced(kScale);
    return MapToPalette(painted, MedianCutPalette(painted, kPosterColours));
}

}  // namespace kelvane
