#pragma once
// Settling and learning exist in several versions, called paths: the straightforward
// scalar loops, which define the arithmetic, and vector versions that advance the sums
// of many receiving units side by side, each sum still taking its terms one by one in
// ascending order. Every path gives the same bits; they differ only in speed.
//
// Settle and correct_weights use the fastest path this processor runs, found once at
// run time, so one build runs on any x86-64 and uses wider vectors where they exist.
// RandomSource::fillNormalDeviates, the random presentations' draws, follows the same
// path.

#include <array>
#include <string_view>

#include <span>

#include "model_parameters.h"
#include "network_state.h"

namespace kelvane {

enum class KernelPath {
    Scalar,  // one sum after the other: the definition and the benchmark's baseline
    Sse2,    // 2 units per vector register; every x86-64 has it
    Avx2,    // 4 units per vector register
    Avx512,  // 8 units per vector register
};

inline constexpr std::array<KernelPath, 4> kAllKernelPaths{KernelPath::Scalar, KernelPath::Sse2,
                                                           KernelPath::Avx2, KernelPath::Avx512};

// "scalar", "sse2", "avx2" or "avx512".
std::string_view KernelPathName(KernelPath path);

// Whether this build and this processor can run the path. Scalar and SSE2 always can.
bool KernelPathAvailable(KernelPath path);

// The fastest available path: the one Settle and correct_weights use by default.
KernelPath FastestKernelPath();

// The path Settle and correct_weights use on the calling thread.
KernelPath ActiveKernelPath();

// Settle and correct_weights on a chosen path. Throws std::invalid_argument when the
// path is not available.
void SettleWith(KernelPath path, NetworkState& net, std::span<const double> input,
                const ModelParameters& params);
void CorrectWeightsWith(KernelPath path, NetworkState& net, const ModelParameters& params);

// While it lives, Settle and correct_weights on the constructing thread use `path`
// (which must be available): benchmarks and tests run whole runs on each path this way.
// Scopes nest; each restores the path that was active before it.
class ScopedKernelPath {
public:
    explicit ScopedKernelPath(KernelPath path);
    ~ScopedKernelPath();
    ScopedKernelPath(const ScopedKernelPath&) = delete;
    ScopedKernelPath& operator=(const ScopedKernelPath&) = delete;

private:
    int previous_;
};

}  // namespace kelvane
