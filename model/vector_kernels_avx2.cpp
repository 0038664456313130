// The vector kernels with 4 units per register, for processors with AVX2.

#include "vector_kernels.h"

#if defined(__x86_64__)

#include "instruction_set.h"

// Only the functions defined below this point use the wider instruction set.
KELVANE_BEGIN_INSTRUCTION_SET("avx2")

#include "vector_kernel_templates.h"

namespace kelvane::vector_kernels {

void SettleAvx2(NetworkState& net, std::span<const double> input, const ModelParameters& params) {
    SettleAnySize<4, 10, 10>(net, input, params);
}

void CorrectWeightsAvx2(NetworkState& net, const ModelParameters& params) {
    CorrectWeightsAnySize<4, 10, 10>(net, params);
}

}  // namespace kelvane::vector_kernels

KELVANE_END_INSTRUCTION_SET()

#endif  // defined(__x86_64__)
