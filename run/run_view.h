#pragma once
// What a run shows as it goes. The window draws its panels and fills its boxes;
// the batch tool records scores. Every call is made at the moment the run
// reaches it, so a view that draws must make the drawing visible at once.

#include <cstdint>

#include "model/network_state.h"
#include "run/chart_history.h"

namespace kelvane {

class RunView {
public:
    virtual ~RunView() = default;

    // The preparation has accepted a network after `attempts` initialisations;
    // `seed` is the one it reseeded the random stream with.
    virtual void PreparationAccepted(std::uint32_t /*seed*/, int /*attempts*/, double /*score*/) {}

    // The target pattern panel.
    virtual void TestPatternFrame(const NetworkState& /*net*/) {}
    // The activation panel.
    virtual void ActivationFrame(const NetworkState& /*net*/) {}
    // The weight panel.
    virtual void WeightFrame(const NetworkState& /*net*/) {}
    // The empty chart.
    virtual void AccessibilityFrame() {}
    // Block `trial` is scored: `chart` has just been shifted, so its current
    // score is this block's and its previous score the block before's.
    virtual void DrawProcess(int /*trial*/, const ChartHistory& /*chart*/) {}

    // Block `trial` is over and drawn: `net` holds the activations and weights
    // after it. For views that keep the network's course (analysis, inspection);
    // the window's panels do not use it.
    virtual void BlockEnded(int /*trial*/, const NetworkState& /*net*/) {}

    // Asked before every presentation, and never more often: false stops the run
    // there (RunStopped). A view that must stay responsive during a long run may
    // take a turn at its own events here.
    virtual bool KeepGoing() { return true; }

    // The number of the block about to run, for the trial-block box.
    virtual void ShowTrialBlock(int /*block*/) {}
    // The run has completed all its blocks.
    virtual void ReportEndOfJob() {}
};

}  // namespace kelvane
