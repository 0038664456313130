/*
 * Turns one presentation into a settling of the network. An empty span stands for a random input
 * throughout: stimulus_exposure passes one when the slot shows no target, and
 * DrawPresentationInput answers it by drawing.
 */
#include "stimulus_exposure.h"

#include "initialisation.h"
#include "settling.h"

namespace kelvane {

std::span<const double> DrawPresentationInput(std::span<const double> shown,
                                              const ModelParameters& params, UniformSource& random,
                                              std::span<double> randomInput) {
    // Returns before touching the stream, so a shown pattern leaves the later draws where they
    // were.
    if (!shown.empty())
        return shown;
    random.fillNormalDeviates(randomInput, params.deviateSd);
    // The result refers to the caller's storage, which must stay unchanged while the input is in
    // use.
    return randomInput;
}

void stimulus_exposure(NetworkState& net, const ModelParameters& params, const TargetSlots& slots,
                       int presentation, UniformSource& random) {
    PresentInput(net, params,
                 slots.showsTarget(presentation) ? std::span<const double>(net.TargetPattern)
                                                 : std::span<const double>(),
                 random);
}

void PresentInput(NetworkState& net, const ModelParameters& params, std::span<const double> shown,
                  UniformSource& random) {
    // A random input lives in the state's scratch, so a presentation allocates nothing.
    Settle(net, DrawPresentationInput(shown, params, random, net.Scratch.randomInput), params);
}

}  // namespace kelvane
