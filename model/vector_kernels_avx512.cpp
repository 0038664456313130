// The vector kernels with 8 units per register, for processors with AVX-512.

#include "vector_kernels.h"

#if defined(__x86_64__)

// Only the functions defined below this point use the wider instruction set.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif

#include "vector_kernel_templates.h"

namespace kelvane::vector_kernels {

// 13 vectors of running sums per pass over the senders (104 units) fit the 32 registers
// with room for the loads, and leave no narrow last panel at 100 or 200 units, whose
// short chain of additions would wait on itself; the classic 40 units are one panel of 5.
void SettleAvx512(NetworkState& net, std::span<const double> input, const ModelParameters& params) {
    SettleAnySize<8, 13, 5>(net, input, params);
}

void CorrectWeightsAvx512(NetworkState& net, const ModelParameters& params) {
    CorrectWeightsAnySize<8, 13, 5>(net, params);
}

}  // namespace kelvane::vector_kernels

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif  // defined(__x86_64__)
