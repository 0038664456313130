#pragma once
// The state of the simulated network: one record, owned by the application and
// handed to every operation that reads or writes it.

#include <array>

namespace kelvane {

// Units are numbered 1..40 in the model's descriptions; in the arrays unit k
// lives at index k - 1.
inline constexpr int kUnits = 40;

using UnitValues = std::array<double, kUnits>;

struct NetworkState {
    // The stored pattern whose accessibility the run measures. Fixed during a run.
    alignas(64) UnitValues TargetPattern{};
    // Current activation of each unit; carried over between presentations.
    alignas(64) UnitValues Activation{};
    // Activations being built during one settling cycle.
    alignas(64) UnitValues NextActivation{};
    // Weights[i][j]: connection from sending unit j to receiving unit i.
    // The diagonal is zero and stays zero.
    alignas(64) std::array<UnitValues, kUnits> Weights{};

    friend bool operator==(const NetworkState&, const NetworkState&) = default;
};

}  // namespace kelvane
