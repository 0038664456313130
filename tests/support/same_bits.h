#pragma once
// Bit-for-bit equality of doubles and of whole network states: the sign of zero
// and NaN payloads count, and a NaN equals a NaN with the same bits. This is
// the equality a seeded run promises, stricter than ==.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/network_state.h"

namespace kelvane::testing {

inline bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline bool SameBits(std::span<const double> a, std::span<const double> b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameBits(a[i], b[i]))
            return false;
    }
    return true;
}

inline bool SameBits(const UnitValues& a, const UnitValues& b) {
    return SameBits(std::span<const double>(a), std::span<const double>(b));
}

// Every member of the state's value (the kernels' workspace is not part of it); a
// member added to the state must be added here too.
inline bool SameBits(const NetworkState& a, const NetworkState& b) {
    if (a.Units() != b.Units() || !SameBits(a.TargetPattern, b.TargetPattern) ||
        !SameBits(a.Activation, b.Activation) || !SameBits(a.NextActivation, b.NextActivation))
        return false;
    for (int i = 0; i < a.Units(); ++i) {
        if (!SameBits(a.Weights[i], b.Weights[i]))
            return false;
    }
    return true;
}

}  // namespace kelvane::testing
