#pragma once
// The values of every pattern of one network, and the units each pattern's test
// blanks. Sized once for an experiment; drawing a network refills the random
// ones without allocating.

#include <span>
#include <vector>

#include "model_parameters.h"
#include "network_state.h"
#include "random_source.h"

namespace kelvane {

class PatternStore {
public:
    // Sizes the store for the parameters' patterns and segments, and fills in the
    // given values and the blanked units. Reuses its storage when the sizes stay.
    void Prepare(const ModelParameters& params);

    int count() const { return count_; }
    int units() const { return units_; }
    // Pattern k (0-based, in declaration order): one value per unit.
    std::span<const double> pattern(int k) const {
        return {values_.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(units_),
                static_cast<std::size_t>(units_)};
    }
    // The units pattern k's test blanks, 0-based and ascending.
    std::span<const int> blanked(int k) const {
        const auto first = static_cast<std::size_t>(blankedStart_[static_cast<std::size_t>(k)]);
        const auto end = static_cast<std::size_t>(blankedStart_[static_cast<std::size_t>(k) + 1]);
        return {blanked_.data() + first, end - first};
    }

    // Draws a fresh network and every random pattern, in this order: for each unit
    // i in turn its activation (0), the first pattern's value when that pattern is
    // drawn, and row i of the weights (the diagonal drawn, then zeroed); then every
    // segment in declaration order, unit by unit; then every other drawn pattern in
    // declaration order. Patterns of segments are then laid together, and the first
    // pattern copied into the network's TargetPattern. With the one classic target
    // this is InitialiseNetwork's draw order exactly.
    void DrawNetwork(NetworkState& net, const ModelParameters& params, UniformSource& random);

    // Pattern k's values from elsewhere (a kept network's target), as drawn.
    void SetPattern(int k, std::span<const double> from);

private:
    std::span<double> values(int k) {
        return {values_.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(units_),
                static_cast<std::size_t>(units_)};
    }

    int count_ = 0;
    int units_ = 0;
    // count_ x units_ values, pattern after pattern.
    std::vector<double> values_;
    // Every segment's values, segment after segment.
    std::vector<double> segmentValues_;
    // Every pattern's blanked units, pattern after pattern; pattern k's are
    // blanked_[blankedStart_[k] .. blankedStart_[k + 1]).
    std::vector<int> blanked_;
    std::vector<int> blankedStart_;
};

}  // namespace kelvane
