#pragma once
// Which presentations of the current block show the target.

#include <array>

namespace kelvane {

inline constexpr int kPresentationsPerBlock = 20;

struct TargetSlots {
    // flags[p - 1] is true when presentation p (1..20) shows the target.
    std::array<bool, kPresentationsPerBlock> flags{};

    bool showsTarget(int presentation) const { return flags[presentation - 1]; }

    friend bool operator==(const TargetSlots&, const TargetSlots&) = default;
};

}  // namespace kelvane
