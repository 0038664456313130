#pragma once
// The motif of the decorative painting, drawn plainly: what a painter would
// look at. The painting samples its colours from this picture and lays its
// strokes according to what each region is (sky, smoke, brick, heaps, water).

#include <QImage>

namespace kelvane {

enum class SceneRegion : int { Sky, Haze, Smoke, Building, Chimney, Heap, Quay, Water };

struct PlantScene {
    QImage colour;   // RGB32
    QImage regions;  // RGB32 holding the SceneRegion number in its red channel

    SceneRegion RegionAt(int x, int y) const {
        return static_cast<SceneRegion>(qRed(regions.pixel(x, y)));
    }
};

// The scene on a 240 x 180 plan, drawn `scale` times larger.
PlantScene DrawPlantScene(int scale);

}  // namespace kelvane
