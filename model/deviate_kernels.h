#pragma once
// The normal deviates of the polar method drawn several attempts side by side, one pair
// of uniform reals per vector lane, for each instruction set. Every lane does the scalar
// definition's operations (initialisation.h, NormalDeviate) on the same words of the
// stream, the logarithm is correctly rounded on every path, and accepted pairs are taken
// in the stream's order, rejections included: so the deviates and the words consumed are
// those of the scalar loop, bit for bit.
//
// Like vector_kernels.h, this is the one place that includes what the kernels use, before
// a kernel file switches its instruction set.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "correctly_rounded_log.h"
#include "log_table.h"
#include "mersenne_twister.h"

namespace kelvane::deviate_kernels {

// Fills `out` with deviates of mean 0 and standard deviation `sd`, taking the words from
// `engine` as that many calls of NormalDeviate(0, sd, ...) on a RandomSource would.
void FillSse2(MersenneTwister& engine, std::span<double> out, double sd);

#if defined(__x86_64__)
void FillAvx2(MersenneTwister& engine, std::span<double> out, double sd);
void FillAvx512(MersenneTwister& engine, std::span<double> out, double sd);
#endif

}  // namespace kelvane::deviate_kernels
