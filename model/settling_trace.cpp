#include "settling_trace.h"

#include "settling.h"

namespace kelvane {

SettlingTrace TraceSettling(NetworkState& net, std::span<const double> input,
                            const ModelParameters& params) {
    // A cycle starts from Activation alone (NextActivation is copied from it
    // first), so settling c cycles one at a time gives the bits of settling c
    // cycles at once. The scalar kernel has the bits of every other path.
    ModelParameters oneCycle = params;
    oneCycle.settlingCycles = 1;
    SettlingTrace trace;
    trace.reserve(static_cast<std::size_t>(params.settlingCycles) + 1);
    trace.push_back(net.Activation);
    net.NextActivation = net.Activation;
    for (int cycle = 0; cycle < params.settlingCycles; ++cycle) {
        SettleScalar(net, input, oneCycle);
        trace.push_back(net.Activation);
    }
    return trace;
}

}  // namespace kelvane
