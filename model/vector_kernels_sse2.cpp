// The vector kernels with 2 units per register: the SSE2 that every x86-64 processor has,
// so this file needs no switch of instruction set (on other processors it is the compiler's
// portable lowering of the same vectors).

#include "vector_kernels.h"

#include "vector_kernel_templates.h"

namespace kelvane::vector_kernels {

void SettleSse2(NetworkState& net, const UnitValues& input) { SettleLanes<2, 10>(net, input); }

void CorrectWeightsSse2(NetworkState& net) { CorrectWeightsLanes<2, 10>(net); }

}  // namespace kelvane::vector_kernels
