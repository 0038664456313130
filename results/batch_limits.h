#pragma once
// The most a batch may ask for, wherever it is asked (the batch tool's options,
// Python's batch()): more runs or threads than this is surely a slip.

#include <cstdint>

namespace kelvane {

inline constexpr std::uint64_t kMaxRuns = 1'000'000;
inline constexpr unsigned kMaxThreads = 256;

}  // namespace kelvane
