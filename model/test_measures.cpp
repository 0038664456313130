/*
 * Completes a pattern's blanked units in one of two ways, chosen through a table of functions
 * indexed by the measure's value. One way takes a single weighted sum of the probe for each
 * blanked unit; the other settles the network under the probe, reads the activations and then puts
 * the old ones back. TestMeasureOf finds the row whose function does the work.
 */
#include "test_measures.h"

#include <algorithm>
#include <stdexcept>

#include "checked_arithmetic.h"
#include "model_parameters.h"
#include "network_state.h"
#include "settling.h"

namespace kelvane {

namespace {

// Each blanked unit's net input from the probe, summed in ascending unit order.
void CompleteByNetInput(NetworkState& net, std::span<const double> probe,
                        std::span<const int> blanked, const ModelParameters& /*params*/,
                        double* completed) {
    using namespace checked;
    const int units = net.Units();
    for (std::size_t k = 0; k < blanked.size(); ++k) {
        const int i = blanked[k];
        double sum = 0.0;
        for (int n = 0; n < units; ++n)
            sum = Add(sum, Mul(probe[static_cast<std::size_t>(n)], net.Weights[i][n]));
        // Results go by position in the blanked list, not by unit: with blanked units 0 and 3,
        // completed[1] belongs to unit 3.
        completed[k] = sum;
    }
}

// Each blanked unit's activation after the network, from activations of 0, settles
// under the probe; settled on the network itself, whose activations are put back
// afterwards.
void CompleteBySettling(NetworkState& net, std::span<const double> probe,
                        std::span<const int> blanked, const ModelParameters& params,
                        double* completed) {
    KernelWorkspace& scratch = net.Scratch;
    // Settling overwrites both activation arrays, so both are saved. The held arrays must already
    // have room for one value per unit, as the copy does not grow them.
    std::copy(net.Activation.begin(), net.Activation.end(), scratch.heldActivation.begin());
    std::copy(net.NextActivation.begin(), net.NextActivation.end(), scratch.heldNext.begin());
    const auto restore = [&] {
        std::copy(scratch.heldActivation.begin(), scratch.heldActivation.end(),
                  net.Activation.begin());
        std::copy(scratch.heldNext.begin(), scratch.heldNext.end(), net.NextActivation.begin());
    };
    // NextActivation needs no clearing, because Settle first copies Activation into it.
    net.Activation.fill(0.0);
    try {
        Settle(net, probe, params);
    } catch (...) {
        // A fault leaves the arrays partway through a cycle, so they are put back before the
        // exception goes on.
        restore();
        throw;
    }
    // Must be read before the restore, which overwrites the settled activations.
    for (std::size_t k = 0; k < blanked.size(); ++k)
        completed[k] = net.Activation[static_cast<std::size_t>(blanked[k])];
    restore();
}

// A row's position must equal its measure's value, since lookups index the table directly.
constexpr TestMeasureInfo kMeasures[] = {
    {TestMeasure::completion, "completion",
     "the blanked units' net inputs from the rest of the pattern", CompleteByNetInput},
    {TestMeasure::settled, "settled", "their activations after the network settles on it",
     CompleteBySettling},
};

constexpr bool InEnumerationOrder() {
    for (std::size_t m = 0; m < std::size(kMeasures); ++m)
        if (kMeasures[m].measure != static_cast<TestMeasure>(m))
            return false;
    return true;
}
static_assert(InEnumerationOrder(), "TestMeasureOf finds a measure's row by its value");

}  // namespace

std::span<const TestMeasureInfo> TestMeasures() { return kMeasures; }

const TestMeasureInfo& TestMeasureOf(TestMeasure measure) {
    const auto index = static_cast<std::size_t>(measure);
    // The compile-time check covers only the rows present. A third enumerator added without a row
    // would pass it, and arrive here as index 2 against a table of 2 rows.
    if (index >= std::size(kMeasures))
        throw std::logic_error("a test measure without a row in the table of measures");
    return kMeasures[index];
}

}  // namespace kelvane
