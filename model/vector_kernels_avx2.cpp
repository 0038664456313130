// The vector kernels with 4 units per register, for processors with AVX2.

#include "vector_kernels.h"

#if defined(__x86_64__)

// Only the functions defined below this point use the wider instruction set.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "vector_kernel_templates.h"

namespace kelvane::vector_kernels {

void SettleAvx2(NetworkState& net, std::span<const double> input, const ModelParameters& params) {
    SettleAnySize<4, 10, 10>(net, input, params);
}

void CorrectWeightsAvx2(NetworkState& net, const ModelParameters& params) {
    CorrectWeightsAnySize<4, 10, 10>(net, params);
}

}  // namespace kelvane::vector_kernels

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif  // defined(__x86_64__)
