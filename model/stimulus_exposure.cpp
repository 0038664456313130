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

}  // namespace kelvane
