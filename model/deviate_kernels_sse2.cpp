// The normal deviates with 2 attempts per register: the SSE2 that every x86-64 processor has, so this
// file needs no switch of instruction set (on other processors, the compiler's portable
// lowering of the same vectors).

#include "deviate_kernels.h"

#include "log_fast_path_template.h"

#include "deviate_kernel_template.h"

namespace kelvane::deviate_kernels {

void FillSse2(MersenneTwister& engine, std::span<double> out, double sd) {
    FillLanes<2>(engine, out, sd);
}

}  // namespace kelvane::deviate_kernels
