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
        random.FillNormalDeviates(input, kDeviateSd);
    }
    Settle(net, input);
}

}  // namespace kelvane
