#pragma once
// The vector versions of settling and learning, one pair per instruction set. Each
// vector_kernels_<set>.cpp compiles the lane-generic code of vector_kernel_templates.h
// for its own instruction set; kernel_paths.cpp picks the one this processor runs.
//
// This header is also the one place that includes everything the templates use: a
// kernel file includes it before switching its instruction set, so that no inline
// function shared with the rest of the program is ever compiled for a wider set.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <span>
#include <utility>

#include "learning.h"
#include "network_state.h"
#include "settling.h"

namespace kelvane::vector_kernels {

void SettleSse2(NetworkState& net, std::span<const double> input, const ModelParameters& params);
void CorrectWeightsSse2(NetworkState& net, const ModelParameters& params);

#if defined(__x86_64__)
void SettleAvx2(NetworkState& net, std::span<const double> input, const ModelParameters& params);
void CorrectWeightsAvx2(NetworkState& net, const ModelParameters& params);

void SettleAvx512(NetworkState& net, std::span<const double> input, const ModelParameters& params);
void CorrectWeightsAvx512(NetworkState& net, const ModelParameters& params);
#endif

}  // namespace kelvane::vector_kernels
