// The vector kernels with 2 units per register: the SSE2 that every x86-64 processor has,
// so this file needs no switch of instruction set (on other processors it is the compiler's
// portable lowering of the same vectors).

#include "vector_kernels.h"

#include "vector_kernel_templates.h"

namespace kelvane::vector_kernels {

void SettleSse2(NetworkState& net, std::span<const double> input, const ModelParameters& params) {
    SettleAnySize<2, 10, 10>(net, input, params);
}

void CorrectWeightsSse2(NetworkState& net, const ModelParameters& params) {
    CorrectWeightsAnySize<2, 10, 10>(net, params);
}

}  // namespace kelvane::vector_kernels
