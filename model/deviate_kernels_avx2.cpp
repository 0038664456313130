// The normal deviates with 4 attempts per register, for processors with AVX2.

#include "deviate_kernels.h"

#if defined(__x86_64__)

#include "instruction_set.h"

// Only the functions defined below this point use the wider instruction set.
KELVANE_BEGIN_INSTRUCTION_SET("avx2")

#include "log_fast_path_template.h"

#include "deviate_kernel_template.h"

namespace kelvane::deviate_kernels {

void FillAvx2(MersenneTwister& engine, std::span<double> out, double sd) {
    FillLanes<4>(engine, out, sd);
}

}  // namespace kelvane::deviate_kernels

KELVANE_END_INSTRUCTION_SET()

#endif  // defined(__x86_64__)
