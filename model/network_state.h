#pragma once
// The state of the simulated network: one record, owned by the application and
// handed to every operation that reads or writes it. Sized once for an
// experiment's number of units; nothing in it is allocated during a run.

#include "kernel_workspace.h"
#include "unit_storage.h"

namespace kelvane {

struct NetworkState {
    // The classic 40 units, all zero.
    NetworkState() : NetworkState(kDefaultUnits) {}
    explicit NetworkState(int units) { Resize(units); }

    // Sizes every array (and the kernels' workspace) for `units` units, all zero.
    void Resize(int units) {
        TargetPattern.Resize(units);
        Activation.Resize(units);
        NextActivation.Resize(units);
        Weights.Resize(units);
        Scratch.Resize(units);
    }

    int Units() const { return static_cast<int>(Activation.size()); }

    // Units are numbered 1..N in the model's descriptions; in the arrays unit k
    // lives at index k - 1.

    // The stored pattern whose accessibility the run measures. Fixed during a run.
    UnitValues TargetPattern;
    // Current activation of each unit; carried over between presentations.
    UnitValues Activation;
    // Activations being built during one settling cycle.
    UnitValues NextActivation;
    // Weights[i][j]: connection from sending unit j to receiving unit i.
    // The diagonal is zero and stays zero.
    UnitMatrix Weights;
    // Room for the kernels' intermediate values: not part of the state's value,
    // never compared, and used even through a const state (the accessibility test).
    mutable KernelWorkspace Scratch;

    friend bool operator==(const NetworkState& a, const NetworkState& b) {
        return a.TargetPattern == b.TargetPattern && a.Activation == b.Activation &&
               a.NextActivation == b.NextActivation && a.Weights == b.Weights;
    }
};

}  // namespace kelvane
