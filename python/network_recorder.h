#pragma once
// Keeps the network's course through a run: the activations and the weights
// after each block, written into arrays the caller owns (numpy's memory, so
// that nothing is copied twice).

#include "run/run_view.h"

namespace kelvane::python {

class NetworkRecorder final : public RunView {
public:
    // `activations`: blocks x units values, or nullptr to keep none;
    // `weights`: blocks x units x units, or nullptr. Row b - 1 receives the
    // state after block b; rows of blocks never reached keep what they held.
    NetworkRecorder(int units, double* activations, double* weights)
        : units_(units), activations_(activations), weights_(weights) {}

    void BlockEnded(int trial, const NetworkState& net) override;

private:
    int units_;
    double* activations_;
    double* weights_;
};

}  // namespace kelvane::python
