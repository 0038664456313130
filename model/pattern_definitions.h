#pragma once
// The patterns a network can be shown and tested on, as an experiment declares
// them: named random segments drawn once per network, and patterns made of
// segments laid end to end, of given values, or drawn whole at random. Plain
// values; the experiment file fills them in.

#include <string>
#include <vector>

namespace kelvane {

// A random piece of `units` values, drawn afresh for every network and shared by
// every pattern that uses it.
struct SegmentDefinition {
    std::string name;
    int units = 0;

    friend bool operator==(const SegmentDefinition&, const SegmentDefinition&) = default;
};

struct PatternDefinition {
    std::string name;
    // Indices into the model's segments (0-based), laid end to end; their units add
    // up to the network's. Empty unless the pattern is made of segments.
    std::vector<int> parts;
    // The pattern's values (one per unit, each in [-1, 1]) when given.
    std::vector<double> values;
    // The units its test blanks, 0-based and ascending; empty: units 1..k of the
    // model's blankedUnits.
    std::vector<int> blanked;

    // Neither parts nor values: drawn whole at random for every network.
    bool drawn() const { return parts.empty() && values.empty(); }

    friend bool operator==(const PatternDefinition&, const PatternDefinition&) = default;
};

}  // namespace kelvane
