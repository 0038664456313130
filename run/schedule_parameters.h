#pragma once
// The schedule of a run as data: how the preparation accepts a network, how many
// blocks of how many presentations, which blocks show the target, which blocks
// redraw the weight panel and from which block the chart is drawn. One place, so
// the run, the window, the batch tool and the tests all read the same schedule.

#include <algorithm>
#include <string>
#include <vector>

namespace kelvane {

// Blocks first..last, both included.
struct BlockRange {
    int first = 0;
    int last = 0;
    friend bool operator==(const BlockRange&, const BlockRange&) = default;
};

// A stretch of blocks that all show the same patterns.
struct SchedulePhase {
    // Shown in charts; may be empty.
    std::string name;
    int blocks = 1;
    // Presentations per block; 0: the schedule's presentations.
    int presentations = 0;
    // The patterns (0-based, in declaration order) every block shows, each in
    // `times` slots drawn at random; empty: random inputs only.
    std::vector<int> show;
    int times = 1;

    friend bool operator==(const SchedulePhase&, const SchedulePhase&) = default;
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

    // The phases in order; empty: the classic schedule above, whose target
    // blocks show the first pattern in targetPresentations slots.
    std::vector<SchedulePhase> phases;
    // The patterns (0-based) whose scores must all be below the threshold for the
    // preparation to accept a network, tested in this order; empty: the first.
    std::vector<int> preparationPatterns;

    // The blocks of the whole run: the phases' sum when there are phases.
    int totalBlocks() const {
        if (phases.empty())
            return blocks;
        int sum = 0;
        for (const SchedulePhase& phase : phases)
            sum += phase.blocks;
        return sum;
    }

    // The phase block `block` (1..totalBlocks()) belongs to; nullptr without phases.
    const SchedulePhase* phaseOf(int block) const {
        // Block 0 is the preparation, which belongs to no phase.
        if (block < 1)
            return nullptr;
        for (const SchedulePhase& phase : phases) {
            if (block <= phase.blocks)
                return &phase;
            block -= phase.blocks;
        }
        return nullptr;
    }

    int presentationsOf(const SchedulePhase& phase) const {
        return phase.presentations > 0 ? phase.presentations : presentations;
    }

    // The presentations of block `block` (1..totalBlocks()): its phase's, or
    // every block's without phases.
    int presentationsIn(int block) const {
        const SchedulePhase* phase = phaseOf(block);
        return phase != nullptr ? presentationsOf(*phase) : presentations;
    }

    // The most presentations any block has.
    int mostPresentations() const {
        int most = phases.empty() ? presentations : 0;
        for (const SchedulePhase& phase : phases)
            most = presentationsOf(phase) > most ? presentationsOf(phase) : most;
        return most;
    }

    // Whether block `block` shows the target: with phases, whether its phase
    // shows the first pattern.
    bool isTargetBlock(int block) const {
        if (!phases.empty()) {
            const SchedulePhase* phase = phaseOf(block);
            return phase != nullptr &&
                   std::find(phase->show.begin(), phase->show.end(), 0) != phase->show.end();
        }
        for (const BlockRange& range : targetBlocks)
            if (block >= range.first && block <= range.last)
                return true;
        return false;
    }

    // Whether block `block` shows pattern `pattern` (0-based); without phases
    // only the first pattern is ever shown, in the target blocks.
    bool showsPattern(int block, int pattern) const {
        if (phases.empty())
            return pattern == 0 && isTargetBlock(block);
        const SchedulePhase* phase = phaseOf(block);
        return phase != nullptr &&
               std::find(phase->show.begin(), phase->show.end(), pattern) != phase->show.end();
    }

    bool redrawsWeights(int block) const { return block % weightPanelPeriod == 1 % weightPanelPeriod; }

    // A score that is not a number is not below the threshold.
    bool preparationAccepts(double score) const { return score < preparationThreshold; }

    friend bool operator==(const ScheduleParameters&, const ScheduleParameters&) = default;
};

}  // namespace kelvane
