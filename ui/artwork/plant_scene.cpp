/*
 * Draws a harbour plant in layers on a 240 x 180 plan and records, pixel for pixel, what kind of
 * thing lies at each spot. SceneBrush scales plan coordinates to pixels and drives two painters,
 * one per image, so colours and region numbers stay in register. The Paint functions run from back
 * to front, a later filled shape covering an earlier one in both images. MirrorInWater then works
 * on the finished pixels, so it has to run after the brush has closed its painters and before the
 * barge is added in front.
 */
#include "plant_scene.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace kelvane {
namespace {

// Where the quay meets the water, on the 240 x 180 plan.
constexpr double kWaterline = 126.0;

// Paints each shape twice: in colour, and as its region number on the region map.
class SceneBrush {
public:
    // Both painters share the scale, so a path in plan units lands at the same place in both
    // images. Antialiasing is set for the colours alone: on the map a blended edge would give a
    // red value between two region numbers and so name a third region. An edge between Sky, 0, and
    // Water, 7, could read as Building, 3.
    SceneBrush(PlantScene& scene, int scale) : colour_(&scene.colour), regions_(&scene.regions) {
        colour_.setRenderHint(QPainter::Antialiasing);
        colour_.scale(scale, scale);
        colour_.setPen(Qt::NoPen);
        regions_.scale(scale, scale);
        regions_.setPen(Qt::NoPen);
    }

    void Fill(const QPainterPath& path, const QBrush& brush, SceneRegion region) {
        colour_.fillPath(path, brush);
        regions_.fillPath(path, QColor(static_cast<int>(region), 0, 0));
    }

    // Soft shapes such as smoke show in colour beyond the part that counts as
    // their region.
    void Soften(const QPainterPath& path, const QBrush& brush) { colour_.fillPath(path, brush); }
    void Mark(const QPainterPath& path, SceneRegion region) {
        regions_.fillPath(path, QColor(static_cast<int>(region), 0, 0));
    }

private:
    // The painters point at the scene's own images, so the scene must outlive the brush. They
    // finish when the brush is destroyed, and direct work on the pixels has to wait until then.
    QPainter colour_;
    QPainter regions_;
};

QPainterPath Rect(double x, double y, double w, double h) {
    QPainterPath p;
    p.addRect(x, y, w, h);
    return p;
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath p;
    p.addPolygon(QPolygonF(QList<QPointF>(points)));
    p.closeSubpath();
    return p;
}

// The colours vary with x alone. x0 and x1 are plan coordinates, as the painter's scale applies to
// the gradient too, and beyond them the end colours continue.
QLinearGradient Across(double x0, double x1, QColor from, QColor to) {
    QLinearGradient g(x0, 0, x1, 0);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

void PaintSky(SceneBrush& brush) {
    QLinearGradient sky(0, 0, 0, 112);
    sky.setColorAt(0.0, QColor(152, 192, 230));
    sky.setColorAt(0.45, QColor(186, 212, 234));
    sky.setColorAt(0.85, QColor(222, 228, 230));
    sky.setColorAt(1.0, QColor(232, 226, 216));
    brush.Fill(Rect(0, 0, 240, 126), sky, SceneRegion::Sky);

    // Low hills far behind the plant, pale in the haze.
    QPainterPath hills;
    hills.moveTo(0, 104);
    hills.cubicTo(30, 90, 60, 94, 90, 98);
    hills.cubicTo(130, 92, 170, 86, 200, 94);
    hills.cubicTo(215, 97, 230, 93, 240, 95);
    hills.lineTo(240, 126);
    hills.lineTo(0, 126);
    hills.closeSubpath();
    QLinearGradient haze(0, 86, 0, 112);
    haze.setColorAt(0, QColor(176, 184, 208));
    haze.setColorAt(1, QColor(196, 196, 206));
    brush.Fill(hills, haze, SceneRegion::Haze);
}

void PaintBuildings(SceneBrush& brush) {
    const auto building = SceneRegion::Building;
    // Sheds on the left.
    brush.Fill(Polygon({{6, 96}, {26, 88}, {46, 96}, {46, 120}, {6, 120}}),
               Across(6, 46, QColor(150, 152, 170), QColor(110, 112, 134)), building);

    // The main hall with its saw-tooth roof of north lights.
    brush.Fill(Rect(34, 84, 72, 36), Across(34, 106, QColor(166, 150, 158), QColor(128, 118, 140)),
               building);
    // Six teeth of 12 units fill the hall's 72 exactly, from 34 to 106. Each rises to a point at
    // its right end, where a pale strip 2 units wide is the glass. The tall block, painted next,
    // hides the last tooth from 98 on.
    for (int i = 0; i < 6; ++i) {
        const double x = 34 + i * 12.0;
        brush.Fill(Polygon({{x, 84}, {x + 12, 84}, {x + 12, 74}}), QColor(104, 98, 124), building);
        brush.Fill(Rect(x + 10, 75, 2, 9), QColor(206, 210, 224), building);
    }

    // A tall block, sunlit on its left face.
    brush.Fill(Rect(98, 60, 20, 60), Across(98, 118, QColor(222, 196, 152), QColor(198, 172, 136)),
               building);
    brush.Fill(Rect(118, 64, 12, 56), QColor(126, 112, 136), building);
    brush.Fill(Polygon({{98, 60}, {118, 60}, {130, 64}, {110, 64}}), QColor(150, 136, 150),
               building);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Counted row by row from 0 to 14, windows 2, 6, 10 and 14 are left out. A row has
            // three windows and the step is four, so the gaps move from column to column instead
            // of lining up.
            if ((row * 3 + col) % 4 == 2)
                continue;  // a few shuttered windows break the grid
            brush.Fill(Rect(101 + col * 6, 66 + row * 9, 3, 5), QColor(150, 128, 128), building);
        }
    }

    // A round tank with a domed top.
    QPainterPath tank;
    tank.moveTo(142, 84);
    tank.cubicTo(146, 76, 166, 76, 170, 84);
    tank.lineTo(170, 120);
    tank.lineTo(142, 120);
    tank.closeSubpath();
    QLinearGradient steel(142, 0, 170, 0);
    steel.setColorAt(0, QColor(214, 214, 222));
    steel.setColorAt(0.4, QColor(190, 192, 206));
    steel.setColorAt(1, QColor(126, 126, 148));
    brush.Fill(tank, steel, building);

    // A brick building on the right, and a low one behind it.
    brush.Fill(Rect(216, 94, 24, 26), QColor(146, 146, 166), building);
    brush.Fill(Polygon({{168, 90}, {222, 90}, {222, 120}, {168, 120}}),
               Across(168, 222, QColor(170, 120, 104), QColor(126, 92, 92)), building);
    brush.Fill(Rect(168, 88, 54, 3), QColor(92, 74, 86), building);

    // A conveyor climbing from the yellow heap to the tank.
    brush.Fill(Polygon({{150, 114}, {182, 86}, {185, 88}, {153, 116}}), QColor(78, 70, 86),
               building);
}

void PaintChimneys(SceneBrush& brush) {
    const auto chimney = SceneRegion::Chimney;
    // The four plain chimneys reach a little below the roof line under them, so no sky shows at
    // their feet: this one ends at 86, and the hall's wall begins at 84.
    brush.Fill(Rect(56, 50, 6, 36), Across(56, 62, QColor(118, 104, 116), QColor(82, 74, 92)),
               chimney);
    brush.Fill(Rect(72, 57, 5, 29), Across(72, 77, QColor(140, 110, 100), QColor(100, 80, 84)),
               chimney);
    brush.Fill(Rect(186, 54, 6, 38), Across(186, 192, QColor(124, 110, 120), QColor(86, 78, 96)),
               chimney);
    brush.Fill(Rect(206, 70, 4, 22), QColor(120, 98, 100), chimney);

    // The tall stack, tapering, brick with two pale bands near its top.
    QPainterPath stack = Polygon({{115, 120}, {117.5, 31}, {122.5, 31}, {125, 120}});
    brush.Fill(stack, Across(115, 125, QColor(184, 100, 76), QColor(112, 58, 56)), chimney);
    for (double y : {36.0, 48.0}) {
        brush.Fill(Polygon({{117.4, y}, {122.6, y}, {122.7, y + 4}, {117.3, y + 4}}),
                   Across(117, 123, QColor(236, 226, 214), QColor(186, 176, 178)), chimney);
    }
    brush.Fill(Rect(117, 30, 6, 2), QColor(70, 56, 60), chimney);
}

// One trail of smoke, blended evenly from start to end in position, radius and colour. `from` lies
// 2 units above the chimney's top, so the two must be moved together: the chimney at x 56 to 62
// tops out at 50, and its plume starts at (59, 48).
struct Plume {
    QPointF from;
    QPointF to;
    double startRadius;
    double endRadius;
    QColor near;
    QColor far;
};

void PaintSmoke(SceneBrush& brush) {
    const Plume plumes[] = {
        {{120, 28}, {210, 18}, 3.5, 14.0, QColor(150, 144, 156), QColor(206, 202, 216)},
        {{59, 48}, {108, 32}, 3.0, 11.0, QColor(246, 244, 240), QColor(226, 224, 232)},
        {{74.5, 55}, {110, 46}, 2.5, 8.0, QColor(182, 176, 186), QColor(214, 212, 222)},
        {{189, 52}, {234, 38}, 3.0, 11.0, QColor(244, 240, 236), QColor(222, 220, 230)},
        {{208, 68}, {236, 60}, 2.0, 7.0, QColor(200, 196, 204), QColor(220, 218, 228)},
    };
    for (const Plume& plume : plumes) {
        const int puffs = 14;
        for (int k = 0; k < puffs; ++k) {
            // Dividing by 13 puts the first puff at t = 0 and the last at t = 1. The divisor must
            // be a double, since integer division would give 0 for each puff but the last.
            const double t = k / (puffs - 1.0);
            // The plume billows: it swells and sways a little along its way.
            const double sway = 1.8 * std::sin(t * 7.0 + plume.from.x());
            // The start's x sets the phase of the sine, so the plumes do not sway in step; a puff
            // moves up or down by at most 1.8 units.
            const QPointF centre(plume.from.x() + (plume.to.x() - plume.from.x()) * t,
                                 plume.from.y() + (plume.to.y() - plume.from.y()) * t + sway);
            const double radius = plume.startRadius + (plume.endRadius - plume.startRadius) * t;
            QColor c(
                static_cast<int>(plume.near.red() + (plume.far.red() - plume.near.red()) * t),
                static_cast<int>(plume.near.green() + (plume.far.green() - plume.near.green()) * t),
                static_cast<int>(plume.near.blue() + (plume.far.blue() - plume.near.blue()) * t));
            QRadialGradient puff(centre, radius);
            // Opacity falls from 0.95 at the chimney to 0.6 at the plume's end. Within a puff the
            // colour holds to 0.7 of the radius and then fades towards nothing.
            c.setAlphaF(0.95 - 0.35 * t);
            puff.setColorAt(0, c);
            puff.setColorAt(0.7, c);
            c.setAlpha(0);
            puff.setColorAt(1, c);
            QPainterPath disc;
            disc.addEllipse(centre, radius, radius * 0.8);
            brush.Soften(disc, puff);
            QPainterPath core;
            // The core has the disc's proportions at three quarters of its size, so the faint rim
            // keeps the region of whatever lies behind it.
            core.addEllipse(centre, radius * 0.75, radius * 0.6);
            brush.Mark(core, SceneRegion::Smoke);
        }
    }
}

// The outline climbs from the left foot to the summit, descends to the right foot and closes along
// the flat base. The control points beside the summit lie at its own height, so the two curves
// meet without a kink. For centre 66, width 86, height 27 and base 120 the feet are at 23 and 109
// and the summit at about (64.3, 93).
QPainterPath Heap(double centre, double width, double height, double base) {
    const double left = centre - width / 2;
    const double right = centre + width / 2;
    const double top = base - height;
    QPainterPath p;
    p.moveTo(left, base);
    p.cubicTo(left + width * 0.2, base - height * 0.5, centre - width * 0.12, top,
              centre - width * 0.02, top);
    p.cubicTo(centre + width * 0.1, top, right - width * 0.22, base - height * 0.45, right, base);
    p.closeSubpath();
    return p;
}

void PaintHeaps(SceneBrush& brush) {
    struct HeapShape {
        double centre, width, height;
        QColor lit, middle, shade;
    };
    const HeapShape heaps[] = {
        {18, 42, 12, QColor(246, 214, 100), QColor(232, 190, 72), QColor(184, 144, 56)},
        {66, 86, 27, QColor(250, 176, 80), QColor(230, 130, 46), QColor(170, 80, 40)},
        {142, 66, 21, QColor(252, 224, 108), QColor(238, 196, 64), QColor(184, 142, 48)},
        {198, 54, 16, QColor(248, 188, 98), QColor(224, 150, 62), QColor(168, 102, 52)},
    };
    for (const HeapShape& h : heaps) {
        QLinearGradient light(h.centre - h.width / 2, 0, h.centre + h.width / 2, 0);
        light.setColorAt(0.0, h.middle);
        light.setColorAt(0.3, h.lit);
        light.setColorAt(0.5, h.middle);
        light.setColorAt(1.0, h.shade);
        brush.Fill(Heap(h.centre, h.width, h.height, 120), light, SceneRegion::Heap);
    }
}

void PaintQuay(SceneBrush& brush) {
    const auto quay = SceneRegion::Quay;
    // The ledge starts at 119, one unit above the base of the heaps, and hides their flat lower
    // edge; the quay must therefore be painted after them.
    brush.Fill(Rect(0, 119, 240, 2), Across(0, 240, QColor(162, 142, 124), QColor(136, 126, 122)),
               quay);
    QLinearGradient face(0, 0, 240, 0);
    face.setColorAt(0.0, QColor(96, 84, 90));
    face.setColorAt(0.3, QColor(110, 94, 92));
    face.setColorAt(0.6, QColor(84, 78, 94));
    face.setColorAt(1.0, QColor(100, 86, 88));
    brush.Fill(Rect(0, 121, 240, kWaterline - 121), face, quay);
}

// A barge lying off the quay, loaded with the orange material.
void PaintBarge(SceneBrush& brush) {
    // The load and the cabin reach down to 131.5 and 132, and the hull, painted after them from
    // 131, covers their lower edges. The reflection goes in through Soften, so its pixels still
    // count as Water.
    brush.Fill(Heap(163, 34, 5, 131.5),
               Across(146, 180, QColor(244, 170, 76), QColor(196, 104, 48)), SceneRegion::Heap);
    brush.Fill(Rect(134, 125, 9, 7), Across(134, 143, QColor(234, 224, 204), QColor(168, 156, 152)),
               SceneRegion::Building);
    brush.Fill(Rect(136, 127, 2, 2), QColor(64, 56, 70), SceneRegion::Building);
    brush.Fill(Polygon({{130, 131}, {186, 131}, {182, 137}, {134, 137}}),
               Across(130, 186, QColor(124, 58, 48), QColor(72, 40, 46)), SceneRegion::Quay);
    brush.Fill(Rect(131, 131, 54, 1.2), QColor(214, 186, 146), SceneRegion::Quay);
    // Its dark reflection, broken up by the water's strokes.
    brush.Soften(Polygon({{134, 137}, {182, 137}, {178, 142}, {138, 142}}),
                 QColor(52, 44, 64, 150));
}

// Water in the foreground, deepening towards the viewer.
void PaintWater(SceneBrush& brush) {
    QLinearGradient water(0, kWaterline, 0, 180);
    water.setColorAt(0, QColor(134, 166, 188));
    water.setColorAt(1, QColor(64, 102, 152));
    brush.Fill(Rect(0, kWaterline, 240, 180 - kWaterline), water, SceneRegion::Water);
}

// The plant mirrored in the water and broken by ripples.
void MirrorInWater(PlantScene& scene, int scale) {
    QImage& image = scene.colour;
    const int surface = static_cast<int>(kWaterline * scale);
    for (int y = surface; y < image.height(); ++y) {
        const double depth = static_cast<double>(y - surface) / (image.height() - surface);
        // The reflection weighs 0.62 at the surface and falls towards 0.22 at the lower edge.
        const double strength = 0.62 - 0.4 * depth;
        // The first water row mirrors the row directly above it: at scale 1, row 126 takes 125 and
        // the last row, 179, takes 72. Rows are read above the surface and written at or below it,
        // so no reflected pixel is mirrored again.
        const int source = 2 * surface - 1 - y;
        if (source < 0)
            break;
        // The whole row shifts sideways by up to about 1.5 plan units, in waves some 5.7 units
        // long. Using the scale both inside and outside the sine keeps the ripples the same size
        // on the plan. Where the shift points past a side, the clamp below repeats the edge pixel.
        const int ripple = static_cast<int>(std::lround(scale * 1.5 * std::sin(y * 1.1 / scale)));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* mirrored = reinterpret_cast<const QRgb*>(image.constScanLine(source));
        for (int x = 0; x < image.width(); ++x) {
            if (scene.RegionAt(x, y) != SceneRegion::Water)
                continue;
            const QRgb r = mirrored[std::clamp(x + ripple, 0, image.width() - 1)];
            const QRgb w = line[x];
            // The reflection takes on the water's own blue.
            auto mix = [&](int water, int seen) {
                // The mirrored value is dimmed to 0.85 and then blended in. At the surface, water
                // 134 and a seen 232 give 134 + (197.2 - 134) * 0.62, rounded to 173.
                return static_cast<int>(std::lround(water + (seen * 0.85 - water) * strength));
            };
            line[x] =
                qRgb(mix(qRed(w), qRed(r)), mix(qGreen(w), qGreen(r)), mix(qBlue(w), qBlue(r)));
        }
    }
}

}  // namespace

PlantScene DrawPlantScene(int scale) {
    PlantScene scene;
    scene.colour = QImage(240 * scale, 180 * scale, QImage::Format_RGB32);
    scene.colour.fill(Qt::white);
    scene.regions = QImage(240 * scale, 180 * scale, QImage::Format_RGB32);
    scene.regions.fill(QColor(static_cast<int>(SceneRegion::Sky), 0, 0));
    {
        // The block ends both painters before MirrorInWater touches the pixels, and before a
        // second brush opens the same images, which take one painter at a time. The water has to
        // be painted by then, since the mirroring alters only pixels marked Water.
        SceneBrush brush(scene, scale);
        PaintSky(brush);
        PaintBuildings(brush);
        PaintChimneys(brush);
        PaintSmoke(brush);
        PaintHeaps(brush);
        PaintQuay(brush);
        PaintWater(brush);
    }
    MirrorInWater(scene, scale);
    {
        // The barge lies in front of the reflections.
        SceneBrush brush(scene, scale);
        // Added before the mirroring, the cabin's top at 125, just above the waterline, would be
        // reflected as part of the plant.
        PaintBarge(brush);
    }
    return scene;
}

}  // namespace kelvane
