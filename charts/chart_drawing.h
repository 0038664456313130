#pragma once
// What drawing a chart needs for as long as it lives: Qt draws text only with
// an application object. No Qt here, so that the batch tool's command line
// holds one without building with Qt.

#include <memory>

namespace kelvane::charts {

class ChartDrawing {
public:
    virtual ~ChartDrawing() = default;
};

// Qt on its offscreen platform, whatever the environment says, passing on its
// errors alone; made before any run, so that a chart that cannot be drawn costs
// no work. `program` is the tool's argv[0].
std::unique_ptr<ChartDrawing> StartChartDrawing(char* program);

}  // namespace kelvane::charts
