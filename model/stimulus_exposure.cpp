#include "stimulus_exposure.h"

#include "initialisation.h"
#include "settling.h"

namespace kelvane {

void stimulus_exposure(NetworkState& net, const TargetSlots& slots, int presentation,
                       UniformSource& random) {
    UnitValues input;
    if (slots.showsTarget(presentation)) {
        input = net.TargetPattern;
    } else {
        for (double& value : input)
            value = NormalDeviate(0.0, kDeviateSd, random);
    }
    Settle(net, input);
}

}  // namespace kelvane
