// The vector kernels with 8 units per register, for processors with AVX-512.

#include "vector_kernels.h"

#if defined(__x86_64__)

#include "instruction_set.h"

// Only the functions defined below this point use the wider instruction set.
KELVANE_BEGIN_INSTRUCTION_SET("avx512f")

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

KELVANE_END_INSTRUCTION_SET()

#endif  // defined(__x86_64__)
