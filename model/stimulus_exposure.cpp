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
    const double sd = params.deviateSd;
    for (double& value : input)
        value = NormalDeviate(0.0, sd, random);
    Settle(net, input, params);
}

}  // namespace kelvane
