// The normal deviates with 4 attempts per register, for processors with AVX2.

#include "deviate_kernels.h"

#if defined(__x86_64__)

// Only the functions defined below this point use the wider instruction set.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "log_fast_path_template.h"

#include "deviate_kernel_template.h"

namespace kelvane::deviate_kernels {

void FillAvx2(MersenneTwister& engine, std::span<double> out, double sd) {
    FillLanes<4>(engine, out, sd);
}

}  // namespace kelvane::deviate_kernels

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif  // defined(__x86_64__)
