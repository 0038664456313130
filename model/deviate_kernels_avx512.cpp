// The normal deviates with 8 attempts per register, for processors with AVX-512.

#include "deviate_kernels.h"

#if defined(__x86_64__)

#include "instruction_set.h"

// Only the functions defined below this point use the wider instruction set.
KELVANE_BEGIN_INSTRUCTION_SET("avx512f")

#include "log_fast_path_template.h"

#include "deviate_kernel_template.h"

namespace kelvane::deviate_kernels {

void FillAvx512(MersenneTwister& engine, std::span<double> out, double sd) {
    FillLanes<8>(engine, out, sd);
}

}  // namespace kelvane::deviate_kernels

KELVANE_END_INSTRUCTION_SET()

#endif  // defined(__x86_64__)
