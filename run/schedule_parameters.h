#pragma once
// The schedule of a run as data: how the preparation accepts a network, how many
// blocks of how many presentations, which blocks show the target, which blocks
// redraw the weight panel and from which block the chart is drawn. One place, so
// the run, the window, the batch tool and the tests all read the same schedule.

#include <vector>

namespace kelvane {

// Blocks first..last, both included.
struct BlockRange {
    int first = 0;
    int last = 0;
    friend bool operator==(const BlockRange&, const BlockRange&) = default;
};

struct ScheduleParameters {
    // The preparation keeps a network whose score is strictly below this.
    double preparationThreshold = 0.05;
    // Networks the preparation may draw before the run fails.
    int maxAttempts = 10000;
    // Trial blocks per run.
    int blocks = 57;
    // Presentations per block.
    int presentations = 20;
    // Presentations of a target block that show the target, at places drawn at random.
    int targetPresentations = 10;
    // The blocks that show the target; the ranges may be given in any order.
    std::vector<BlockRange> targetBlocks{{26, 30}, {56, 57}};
    // The first block whose score the window's chart draws a segment to.
    int chartFrom = 26;
    // The weight panel is redrawn after blocks 1, 1 + period, 1 + 2 * period, ...
    int weightPanelPeriod = 5;

    bool isTargetBlock(int block) const {
        for (const BlockRange& range : targetBlocks)
            if (block >= range.first && block <= range.last)
                return true;
        return false;
    }

    bool redrawsWeights(int block) const { return block % weightPanelPeriod == 1 % weightPanelPeriod; }

    // A score that is not a number is not below the threshold.
    bool preparationAccepts(double score) const { return score < preparationThreshold; }

    friend bool operator==(const ScheduleParameters&, const ScheduleParameters&) = default;
};

}  // namespace kelvane
