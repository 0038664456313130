#include "python/network_recorder.h"

#include <algorithm>
#include <cstddef>

namespace kelvane::python {

void NetworkRecorder::BlockEnded(int trial, const NetworkState& net) {
    const auto units = static_cast<std::size_t>(units_);
    const auto row = static_cast<std::size_t>(trial - 1);
    if (activations_ != nullptr)
        std::copy_n(net.Activation.begin(), units, activations_ + row * units);
    if (weights_ != nullptr) {
        double* block = weights_ + row * units * units;
        for (std::size_t i = 0; i < units; ++i)
            std::copy_n(net.Weights[i].begin(), units, block + i * units);
    }
}

}  // namespace kelvane::python
