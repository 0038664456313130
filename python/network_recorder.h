#pragma once
// Keeps the network's course through a run: its target, and the activations
// and the weights as the preparation accepted them and after each block,
// written into arrays the caller owns (numpy's memory, so that nothing is
// copied twice).

#include "run/run_view.h"

namespace kelvane::python {

class NetworkRecorder final : public RunView {
public:
    // `target`: units values, or nullptr; `activations`: (blocks + 1) x units
    // values, or nullptr to keep none; `weights`: (blocks + 1) x units x units,
    // or nullptr. Row 0 receives the network the preparation accepted, row b
    // the state after block b, so that row b goes with score b; rows never
    // reached keep what they held.
    NetworkRecorder(int units, double* target, double* activations, double* weights)
        : units_(units), target_(target), activations_(activations), weights_(weights) {}

    // Drawn once the preparation has accepted a network: its target and row 0.
    void TestPatternFrame(const NetworkState& net) override;
    void BlockEnded(int trial, const NetworkState& net) override;

private:
    void KeepRow(int row, const NetworkState& net);

    int units_;
    double* target_;
    double* activations_;
    double* weights_;
};

}  // namespace kelvane::python
