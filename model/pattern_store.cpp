/*
 * Holds the values of a network's patterns in one flat array and fills them in two stages. Prepare
 * sizes the arrays and writes what the parameters fix, which is the given values and the blanked
 * units. DrawNetwork then draws the weights and the random patterns from one stream, and it needs
 * an earlier Prepare with the same parameters because it indexes by the sizes stored there.
 * SetPattern overwrites a single pattern's values.
 */
#include "pattern_store.h"

#include <algorithm>

#include "initialisation.h"

namespace kelvane {

void PatternStore::Prepare(const ModelParameters& params) {
    units_ = params.units;
    count_ = params.patternCount();
    values_.assign(static_cast<std::size_t>(count_) * static_cast<std::size_t>(units_), 0.0);
    std::size_t segmentUnits = 0;
    for (const SegmentDefinition& segment : params.segments)
        segmentUnits += static_cast<std::size_t>(segment.units);
    segmentValues_.assign(segmentUnits, 0.0);

    blanked_.clear();
    blankedStart_.clear();
    // The leading 0 lets pattern k's range end at entry k + 1: patterns blanking 2 and 3 units
    // give 0, 2, 5.
    blankedStart_.push_back(0);
    const auto firstUnits = [&] {
        for (int u = 0; u < params.blankedUnits; ++u)
            blanked_.push_back(u);
    };
    if (params.patterns.empty()) {
        if (!params.drawsTarget())
            std::copy_n(params.targetPattern.begin(), units_, values(0).begin());
        firstUnits();
        blankedStart_.push_back(static_cast<int>(blanked_.size()));
        return;
    }
    for (int k = 0; k < count_; ++k) {
        const PatternDefinition& p = params.patterns[static_cast<std::size_t>(k)];
        // A pattern without given values stays at the zeros assigned above until DrawNetwork fills
        // it.
        if (!p.values.empty())
            std::copy_n(p.values.begin(), units_, values(k).begin());
        if (p.blanked.empty())
            firstUnits();
        else
            blanked_.insert(blanked_.end(), p.blanked.begin(), p.blanked.end());
        blankedStart_.push_back(static_cast<int>(blanked_.size()));
    }
}

void PatternStore::DrawNetwork(NetworkState& net, const ModelParameters& params,
                               UniformSource& random) {
    const double sd = params.deviateSd;
    const bool drawsFirst = params.patterns.empty() ? params.drawsTarget()
                                                    : params.patterns.front().drawn();
    const std::span<double> first = values(0);
    for (int i = 0; i < units_; ++i) {
        net.Activation[i] = 0.0;
        // Drawn between the rows of weights, not ahead of them: moving this draw would change
        // every later value for the same seed.
        if (drawsFirst)
            first[static_cast<std::size_t>(i)] = ClampUnit(NormalDeviate(0.0, sd, random));
        for (int j = 0; j < units_; ++j) {
            // The diagonal uses up a deviate too; skipping it would shift all later draws.
            net.Weights[i][j] = ClampUnit(NormalDeviate(0.0, sd, random));
            if (j == i)
                net.Weights[i][i] = 0.0;
        }
    }
    for (double& value : segmentValues_)
        value = ClampUnit(NormalDeviate(0.0, sd, random));
    for (int k = 1; k < count_; ++k)
        if (params.patterns[static_cast<std::size_t>(k)].drawn())
            for (double& value : values(k))
                value = ClampUnit(NormalDeviate(0.0, sd, random));
    // Segment s starts after the units of segments 0..s-1.
    for (int k = 0; k < static_cast<int>(params.patterns.size()); ++k) {
        const PatternDefinition& p = params.patterns[static_cast<std::size_t>(k)];
        auto out = values(k).begin();
        // The output position carries on from part to part. With segments of 3, 2 and 4 units, s =
        // 2 starts at 3 + 2 = 5 and copies 4 values.
        for (int s : p.parts) {
            std::size_t start = 0;
            for (int t = 0; t < s; ++t)
                start += static_cast<std::size_t>(params.segments[static_cast<std::size_t>(t)].units);
            const auto length = params.segments[static_cast<std::size_t>(s)].units;
            out = std::copy_n(segmentValues_.begin() + static_cast<std::ptrdiff_t>(start), length, out);
        }
    }
    // Must come last, since the first pattern may itself have just been laid together from
    // segments.
    std::copy(first.begin(), first.end(), net.TargetPattern.begin());
}

void PatternStore::SetPattern(int k, std::span<const double> from) {
    const std::span<double> to = values(k);
    // The shorter length bounds the copy: a short source leaves the rest of the pattern unchanged,
    // and a long one is cut off.
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

}  // namespace kelvane
