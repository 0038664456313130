#pragma once
// Bit-for-bit equality of doubles and of whole network states: the sign of zero
// and NaN payloads count, and a NaN equals a NaN with the same bits. This is
// the equality a seeded run promises, stricter than ==.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "model/network_state.h"

namespace kelvane::testing {

inline bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline bool SameBits(const UnitValues& a, const UnitValues& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameBits(a[i], b[i]))
            return false;
    }
    return true;
}

// Every member below; a member added to the state must be added here too.
static_assert(sizeof(NetworkState) == sizeof(double) * (3 * kUnits + kUnits * kUnits));

inline bool SameBits(const NetworkState& a, const NetworkState& b) {
    if (!SameBits(a.TargetPattern, b.TargetPattern) || !SameBits(a.Activation, b.Activation) ||
        !SameBits(a.NextActivation, b.NextActivation))
        return false;
    for (int i = 0; i < kUnits; ++i) {
        if (!SameBits(a.Weights[i], b.Weights[i]))
            return false;
    }
    return true;
}

}  // namespace kelvane::testing
