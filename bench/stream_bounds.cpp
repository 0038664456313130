/*
 * Runs two loops, one of arithmetic without memory traffic and one that reads memory with a single
 * add per vector, to give settling a lower bound in time. Each loop is one template over the
 * vector width, wrapped in functions compiled for AVX-512 or AVX2. The public functions ask
 * StreamLanes for the width and call the matching wrapper, or the two-lane form.
 */
#include "bench/stream_bounds.h"

#include <cstring>

namespace kelvane::bench {

namespace {

// Independent running values: more than the latency of an add times the adds
// issued per cycle, so the loop runs at the processor's throughput.
constexpr int kChains = 16;

template <int Lanes>
struct Wide {
    typedef double Vec __attribute__((vector_size(Lanes * sizeof(double))));
};

// Adds up every lane of every chain, so that no chain's work is unused and can be dropped by the
// compiler.
template <int Lanes>
[[gnu::always_inline]] inline double Fold(const typename Wide<Lanes>::Vec (&acc)[kChains]) {
    double total = 0.0;
    for (int k = 0; k < kChains; ++k)
        for (int l = 0; l < Lanes; ++l)
            total += acc[k][l];
    return total;
}

// Forced inlining compiles the body with the instruction set of the wrapper that calls it; on its
// own it would be compiled for the baseline processor.
template <int Lanes>
[[gnu::always_inline]] inline double MultiplyAdds(double operations) {
    using Vec = typename Wide<Lanes>::Vec;
    Vec acc[kChains];
    Vec factor;
    Vec step;
    for (int l = 0; l < Lanes; ++l) {
        // With a factor just under 1 and this small step the values drift from about 1 towards
        // 1e-9 / 1e-6 = 0.001, so they neither overflow nor reach the slow subnormal range.
        factor[l] = 0.999999 + 1e-9 * l;
        step[l] = 1e-9;
    }
    for (auto& a : acc)
        a = factor;
    // Each value is multiplied, then added to, as a settling sum takes a term; the
    // chains are independent of each other.
    const auto rounds = static_cast<long>(operations / (Lanes * kChains)) + 1;
    // Cutting off the fraction and adding one never does less than was asked: 80,000 operations on
    // 8 lanes give 80,000 / 128 + 1 = 626 rounds.
    for (long r = 0; r < rounds; ++r) {
#pragma GCC unroll 16
        for (int k = 0; k < kChains; ++k)
            acc[k] = acc[k] * factor + step;
    }
    return Fold<Lanes>(acc);
}

template <int Lanes>
[[gnu::always_inline]] inline double Stream(const double* values, std::size_t count, int passes) {
    using Vec = typename Wide<Lanes>::Vec;
    Vec acc[kChains] = {};
    for (int pass = 0; pass < passes; ++pass) {
        std::size_t i = 0;
        // For 1,600 doubles on 8 lanes this takes 12 steps of 128, and the loop after it the 8
        // vectors left.
        for (; i + Lanes * kChains <= count; i += Lanes * kChains)
            for (int k = 0; k < kChains; ++k) {
                Vec v;
                // memcpy loads a vector without requiring `values` to be aligned to the vector's
                // size.
                std::memcpy(&v, values + i + k * Lanes, sizeof v);
                acc[k] = acc[k] + v;
            }
        for (; i + Lanes <= count; i += Lanes) {
            Vec v;
            std::memcpy(&v, values + i, sizeof v);
            acc[0] = acc[0] + v;
        }
        // Tells the compiler that the sums are read and changed here, so it cannot merge or
        // interchange the passes.
        __asm__ volatile("" : "+m"(acc));
    }
    return Fold<Lanes>(acc);
}

#if defined(__x86_64__)
// May be called only after StreamLanes has returned 8: elsewhere its instructions can be illegal.
__attribute__((target("avx512f"))) double MultiplyAdds8(double operations) {
    return MultiplyAdds<8>(operations);
}
__attribute__((target("avx512f"))) double Stream8(const double* v, std::size_t n, int passes) {
    return Stream<8>(v, n, passes);
}
__attribute__((target("avx2"))) double MultiplyAdds4(double operations) {
    return MultiplyAdds<4>(operations);
}
__attribute__((target("avx2"))) double Stream4(const double* v, std::size_t n, int passes) {
    return Stream<4>(v, n, passes);
}
#endif

}  // namespace

int StreamLanes() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    // The widest set is asked for first, since a processor with AVX-512 has AVX2 too.
    if (__builtin_cpu_supports("avx512f"))
        return 8;
    if (__builtin_cpu_supports("avx2"))
        return 4;
#endif
    // Two doubles fill a 16-byte vector, which every x86-64 processor handles with SSE2.
    return 2;
}

double SeparateMultiplyAdds(double operations) {
#if defined(__x86_64__)
    if (StreamLanes() == 8)
        return MultiplyAdds8(operations);
    if (StreamLanes() == 4)
        return MultiplyAdds4(operations);
#endif
    return MultiplyAdds<2>(operations);
}

double StreamMatrix(const double* values, std::size_t count, int passes) {
#if defined(__x86_64__)
    if (StreamLanes() == 8)
        return Stream8(values, count, passes);
    if (StreamLanes() == 4)
        return Stream4(values, count, passes);
#endif
    return Stream<2>(values, count, passes);
}

}  // namespace kelvane::bench
