/*
 * Copies a run's network into flat row-major arrays as the run reports it; both callbacks go
 * through KeepRow, and a null array is skipped.
 */
#include "python/network_recorder.h"

#include <algorithm>
#include <cstddef>

namespace kelvane::python {

void NetworkRecorder::TestPatternFrame(const NetworkState& net) {
    if (target_ != nullptr)
        std::copy_n(net.TargetPattern.begin(), units_, target_);
    KeepRow(0, net);
}

void NetworkRecorder::BlockEnded(int trial, const NetworkState& net) { KeepRow(trial, net); }

void NetworkRecorder::KeepRow(int row, const NetworkState& net) {
    const auto units = static_cast<std::size_t>(units_);
    const auto at = static_cast<std::size_t>(row);
    if (activations_ != nullptr)
        std::copy_n(net.Activation.begin(), units, activations_ + at * units);
    if (weights_ != nullptr) {
        // With 3 units, row 2 starts at 2 * 3 * 3 = 18, and its unit 1 at 18 + 3 = 21.
        double* block = weights_ + at * units * units;
        for (std::size_t i = 0; i < units; ++i)
            std::copy_n(net.Weights[i].begin(), units, block + i * units);
    }
}

}  // namespace kelvane::python
