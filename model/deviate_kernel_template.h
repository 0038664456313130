// The polar method's deviates written once for any number of lanes. Included only by the
// deviate_kernels_<set>.cpp files, after model/deviate_kernels.h, the logarithm's fast
// path and the switch of instruction set; internal linkage throughout (no #pragma once on
// purpose).
//
// Lane l of a step takes the stream's words 4l .. 4l + 3 from the current position: the
// two reals u1, u2 of one attempt, exactly as nextReal forms them. All lanes form v1, v2,
// S and the deviate; the accepted ones are then written out in lane order, and the stream
// advances past the last attempt used, so an attempt the caller did not need is never
// consumed. Near the end of the engine's block of 624 words, attempts run one at a time
// through the engine, which starts the next block as the scalar draws would.

namespace kelvane::deviate_kernels {
namespace {

template <int Lanes>
struct DeviateLanes {
    typedef double Vec __attribute__((vector_size(Lanes * sizeof(double))));
    typedef std::int64_t Int __attribute__((vector_size(Lanes * sizeof(double))));
    typedef std::uint64_t Words __attribute__((vector_size(Lanes * sizeof(double))));
};

// k as a double, exactly, for 0 <= k < 2^52: the bits of 2^52 + k, less 2^52.
template <class V, class U>
[[gnu::always_inline]] inline V ExactDouble(U k) {
    return __builtin_bit_cast(V, k | 0x4330000000000000ull) - 0x1p52;
}

// The real in [0, 1) of nextReal from the words a (first) and b.
template <class V, class U>
[[gnu::always_inline]] inline V Real(U a, U b) {
    return (ExactDouble<V>(a >> 5) * 67108864.0 + ExactDouble<V>(b >> 6)) / 9007199254740992.0;
}

template <int Lanes>
[[gnu::always_inline]] inline typename DeviateLanes<Lanes>::Vec
SquareRoot(typename DeviateLanes<Lanes>::Vec x) {
    // Each width is instantiated only in the file compiled for its instruction set.
#if defined(__x86_64__)
    if constexpr (Lanes == 2)
        return reinterpret_cast<typename DeviateLanes<Lanes>::Vec>(_mm_sqrt_pd(x));
    if constexpr (Lanes == 4)
        return reinterpret_cast<typename DeviateLanes<Lanes>::Vec>(_mm256_sqrt_pd(x));
    if constexpr (Lanes == 8)
        return reinterpret_cast<typename DeviateLanes<Lanes>::Vec>(_mm512_mask_sqrt_pd(x, 0xff, x));
#endif
    for (int l = 0; l < Lanes; ++l)
        x[l] = std::sqrt(x[l]);
    return x;
}

// One attempt through the engine's calls; true with the deviate when it is accepted.
[[gnu::always_inline]] inline bool OneAttempt(MersenneTwister& engine, double sd, double& out) {
    const std::uint64_t a1 = engine();
    const std::uint64_t b1 = engine();
    const std::uint64_t a2 = engine();
    const std::uint64_t b2 = engine();
    const double v1 = 2.0 * Real<double>(a1, b1) - 1.0;
    const double v2 = 2.0 * Real<double>(a2, b2) - 1.0;
    const double s = v1 * v1 + v2 * v2;
    if (s > 1.0 || s == 0.0)
        return false;
    const double f = std::sqrt((-2.0 * CorrectlyRoundedLog(s)) / s);
    const double product = v1 * f;
    out = product * sd + 0.0;
    return true;
}

// The words of `Lanes` attempts, read as 64-bit pairs: pair 2l holds lane l's (a1, b1),
// pair 2l + 1 its (a2, b2), the first word in the low half.
template <int Lanes, std::size_t... L>
[[gnu::always_inline]] inline void LoadAttempts(const std::uint32_t* words,
                                                typename DeviateLanes<Lanes>::Words& first,
                                                typename DeviateLanes<Lanes>::Words& second,
                                                std::index_sequence<L...>) {
    using Words = typename DeviateLanes<Lanes>::Words;
    Words low, high;
    __builtin_memcpy(&low, words, sizeof low);
    __builtin_memcpy(&high, words + 2 * Lanes, sizeof high);
    first = __builtin_shufflevector(low, high, static_cast<int>(2 * L)...);
    second = __builtin_shufflevector(low, high, static_cast<int>(2 * L + 1)...);
}

template <int Lanes>
void FillLanes(MersenneTwister& engine, std::span<double> out, double sd) {
    using Vec = typename DeviateLanes<Lanes>::Vec;
    using Int = typename DeviateLanes<Lanes>::Int;
    using Words = typename DeviateLanes<Lanes>::Words;
    constexpr int kWords = 4 * Lanes;

    std::size_t produced = 0;
    while (produced < out.size()) {
        if (engine.available() < kWords) {
            double deviate;
            if (OneAttempt(engine, sd, deviate))
                out[produced++] = deviate;
            continue;
        }
        Words first, second;
        LoadAttempts<Lanes>(engine.peek(), first, second, std::make_index_sequence<Lanes>{});
        const Words lowHalf = Words{} + 0xffffffffull;
        const Vec v1 = 2.0 * Real<Vec>(first & lowHalf, first >> 32) - 1.0;
        const Vec v2 = 2.0 * Real<Vec>(second & lowHalf, second >> 32) - 1.0;
        const Vec s = v1 * v1 + v2 * v2;
        const Int accepted = (s <= 1.0) & (s != 0.0);

        // The logarithm of every accepted S (rejected lanes take ln 1); the rare lane the
        // fast path cannot round is rounded by the scalar function's fallback.
        const Vec x = accepted != 0 ? s : Vec{} + 1.0;
        Vec high, low;
        log_fast_path::Approximate<Vec>(x, Int{}, high, low);
        Vec logarithm;
        const auto decided = log_fast_path::RoundIfDecided<Vec>(high, low, logarithm);
        for (int l = 0; l < Lanes; ++l)
            if (decided[l] == 0)
                logarithm[l] = CorrectlyRoundedLog(x[l]);
        const Vec f = SquareRoot<Lanes>((-2.0 * logarithm) / x);
        const Vec product = v1 * f;
        const Vec deviate = product * sd + 0.0;

        for (int l = 0; l < Lanes; ++l) {
            if (accepted[l] == 0)
                continue;
            out[produced++] = deviate[l];
            if (produced == out.size()) {
                engine.skip(4 * (l + 1));
                return;
            }
        }
        engine.skip(kWords);
    }
}

}  // namespace
}  // namespace kelvane::deviate_kernels
