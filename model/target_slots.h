#pragma once
// Which presentations of the current block show the target.

#include <cstdint>
#include <vector>

namespace kelvane {

struct TargetSlots {
    // flags[p - 1] is set when presentation p (1..count()) shows the target.
    // Sized once for an experiment's presentations per block; a run never resizes it.
    std::vector<std::uint8_t> flags = std::vector<std::uint8_t>(20, 0);

    int count() const { return static_cast<int>(flags.size()); }
    bool showsTarget(int presentation) const { return flags[presentation - 1] != 0; }

    friend bool operator==(const TargetSlots&, const TargetSlots&) = default;
};

}  // namespace kelvane
