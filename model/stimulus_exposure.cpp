#include "stimulus_exposure.h"

#include "initialisation.h"
#include "settling.h"

namespace kelvane {

void stimulus_exposure(NetworkState& net, const ModelParameters& params, const TargetSlots& slots,
                       int presentation, UniformSource& random) {
    if (slots.showsTarget(presentation)) {
        Settle(net, net.TargetPattern, params);
        return;
    }
    // The random input lives in the state's scratch, so a presentation allocates nothing.
    random.fillNormalDeviates(net.Scratch.randomInput, params.deviateSd);
    Settle(net, net.Scratch.randomInput, params);
}

void PresentInput(NetworkState& net, const ModelParameters& params, std::span<const double> shown,
                  UniformSource& random) {
    if (!shown.empty()) {
        Settle(net, shown, params);
        return;
    }
    random.fillNormalDeviates(net.Scratch.randomInput, params.deviateSd);
    Settle(net, net.Scratch.randomInput, params);
}

}  // namespace kelvane
