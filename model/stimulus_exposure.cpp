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
    UnitValues& input = net.Scratch.randomInput;
    random.FillNormalDeviates(input, params.deviateSd);
    Settle(net, input, params);
}

}  // namespace kelvane
