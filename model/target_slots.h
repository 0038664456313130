#pragma once
// Which presentations of the current block show a pattern, and which.

#include <cstdint>
#include <vector>

namespace kelvane {

struct TargetSlots {
    // flags[p - 1] is set when presentation p (1..count()) shows a pattern (with
    // one pattern, the target). Room for an experiment's most presentations per
    // block is made once; a run only changes the size within it.
    std::vector<std::uint8_t> flags = std::vector<std::uint8_t>(20, 0);

    // shown[p - 1]: the pattern (0-based, in declaration order) presentation p
    // shows, where its flag is set; the target is pattern 0. Sized with flags.
    std::vector<std::uint16_t> shown = std::vector<std::uint16_t>(20, 0);

    int count() const { return static_cast<int>(flags.size()); }
    bool showsTarget(int presentation) const { return flags[presentation - 1] != 0; }

    // The pattern presentation p shows, or -1 for a random input.
    int patternAt(int presentation) const {
        return showsTarget(presentation) ? shown[static_cast<std::size_t>(presentation - 1)] : -1;
    }

    friend bool operator==(const TargetSlots&, const TargetSlots&) = default;
};

}  // namespace kelvane
