// The fast path of the correctly rounded logarithm, written once for a plain double and
// for vectors of doubles (GCC vector extensions): the same operations in the same order
// on every lane, so a vector gives each lane the bits the scalar code gives.
//
// Included by correctly_rounded_log.cpp and by the vector kernel files after they switch
// their instruction set: everything here has internal linkage (no #pragma once on
// purpose), so each file gets its own copy compiled for its own set.
//
// Method. For a positive normal x = 2^e * m, m in [1, 2), the mantissa's top 9 bits pick
// a table entry (model/log_table.h); m' = m or m / 2 and e' = e or e + 1, so that
// m' lies in [0.707, 1.415). With the entry's 21-bit reciprocal r,
//     ln x = e' ln 2 - ln r + ln(1 + z),    z = m' r - 1,  |z| < 2^-9.
// z is exact: m' = mh + ml with mh the top 32 bits, so mh r (53 bits) and ml r (42 bits)
// are exact products, mh r - 1 is exact (Sterbenz), and a two-sum gives z = zh + zl with
// |zl| <= 2^-53 |zh|. Then, with zh = a + b, a the top 26 bits of zh,
//     ln(1 + z) = zh - a^2/2 - (zh + a) b / 2 + zh^3 P(zh) + zl (1 - zh + zh^2) + tiny,
// a^2 exact, P the Taylor polynomial 1/3 - z/4 + ... - z^5/8 evaluated in double. The
// high parts of e' ln 2 and of -ln r are multiples of 2^-42 below 2^10, so they add
// exactly. No step is fused: the project compiles with -ffp-contract=off, and the splits
// and sums are written out, so every processor runs the same roundings.
//
// Error bound, relative to y = ln x (u = 2^-53). |zh| <= 2^-9 and |zh| <= 1.01 |y|
// everywhere (next to 1, r = 1 and y = ln(1 + z); elsewhere |zh| <= 2^-9.99 while
// |y| >= 2^-9.01).
//  - the tail zh^3 P: |zh^3 P| <= 2^-19.6 |zh|, computed with relative error below
//    5.3u = 2^-50.6 (zh^2 rounded, times zh, the Horner steps, whose inner terms are
//    smaller by 2^-9 each, and the product), so at most 2^-70.2 |zh|;
//  - the terms from zh^9 on, left out: at most |zh|^9 / 9 * 1.01 <= 2^-75.2 |zh|;
//  - (zh + a) b / 2, below 2^-26 zh^2, rounded twice: below 2^-87 |zh|;
//  - zl (1 - zh + zh^2) against ln(1 + z) - ln(1 + zh): at most |zl| |zh|^3 + zl^2,
//    below 2^-80 |zh|, and its rounding below 2^-104 |zh|;
//  - ln 2 and the table: each within 2^-96 of its value, at most 2^-85 |y| with the
//    exponent's factor (|e'| <= 1075 and |y| >= 0.34 |e'| when e' is not 0, |y| >= 2^-9.01
//    when e' is 0 and r is not 1);
//  - the additions of the low parts: the three sums that take in the tail stay below
//    2^-19.5 |y| and round by at most 2^-70.9 |y| together; the others are below
//    2^-33 |y| and round by less than 2^-84 |y|.
// So |rh + rl - y| <= 2^-69.3 |y|.
//
// Rounding test (Ziv): with err = 2^-68 |rh|, more than twice the bound, the exact y lies
// between rh + (rl - err) and rh + (rl + err), each computed with one rounding (the
// rounding of rl -+ err moves it by less than 2^-105 |rh|, well inside the margin). When
// both round to the same double, rounding is monotonic, so that double is y correctly
// rounded. Otherwise (about 1 argument in 20,000) the caller evaluates y exactly.

namespace kelvane::log_fast_path {
namespace {

// A plain double or a GCC vector of doubles, and the matching 64-bit integers.
template <class V>
struct Lanes {
    static constexpr int kCount = sizeof(V) / sizeof(double);
    typedef std::int64_t Int __attribute__((vector_size(sizeof(V))));
};
template <>
struct Lanes<double> {
    static constexpr int kCount = 1;
    using Int = std::int64_t;
};

template <class V>
using IntOf = typename Lanes<V>::Int;

template <class V>
[[gnu::always_inline]] inline V Column(const double* column, IntOf<V> index) {
    if constexpr (Lanes<V>::kCount == 1) {
        return column[index * 3];
    } else {
        V v{};
        for (int l = 0; l < Lanes<V>::kCount; ++l)
            v[l] = column[index[l] * 3];
        return v;
    }
}

template <class V>
[[gnu::always_inline]] inline V ToDouble(IntOf<V> i) {
    if constexpr (Lanes<V>::kCount == 1)
        return static_cast<double>(i);
    else
        return __builtin_convertvector(i, V);
}

// x with the `bits` lowest bits of its mantissa cleared.
template <class V>
[[gnu::always_inline]] inline V Truncated(V x, int bits) {
    using Int = IntOf<V>;
    return __builtin_bit_cast(V, __builtin_bit_cast(Int, x) & ~(((Int{} + 1) << bits) - 1));
}

// s + e = a + b exactly, whatever their sizes (Knuth).
template <class V>
[[gnu::always_inline]] inline void TwoSum(V a, V b, V& s, V& e) {
    s = a + b;
    const V bVirtual = s - a;
    const V aVirtual = s - bVirtual;
    e = (a - aVirtual) + (b - bVirtual);
}

// s + e = a + b exactly when |a| >= |b| (Dekker).
template <class V>
[[gnu::always_inline]] inline void FastTwoSum(V a, V b, V& s, V& e) {
    s = a + b;
    e = b - (s - a);
}

// rh + rl approximates ln x within 2^-69 |ln x|, for x positive, normal and finite;
// the exponent of x is taken as its own plus `exponentShift` (for subnormals scaled up).
template <class V>
[[gnu::always_inline]] inline void Approximate(V x, IntOf<V> exponentShift, V& rh, V& rl) {
    using Int = IntOf<V>;
    using namespace log_table;
    const Int xBits = __builtin_bit_cast(Int, x);
    const Int index = (xBits >> (52 - kIndexBits)) & (kSize - 1);
    const Int halved = index >= kHalvedFrom ? Int{} + 1 : Int{};
    const Int exponent = (xBits >> 52) - 1023 + halved + exponentShift;
    const Int mantissaField = xBits & 0x000fffffffffffffll;
    const Int exponentField = (Int{} + 0x3ff0000000000000ll) - halved * 0x0010000000000000ll;
    const V m = __builtin_bit_cast(V, mantissaField | exponentField);

    const double* table = &kEntries[0].r;
    const V r = Column<V>(table, index);
    const V tableHigh = Column<V>(table + 1, index);
    const V tableLow = Column<V>(table + 2, index);

    // z = m r - 1 = zh + zl exactly.
    const V mHigh = Truncated(m, 21);
    V zh, zl;
    TwoSum(mHigh * r - 1.0, (m - mHigh) * r, zh, zl);

    // ln(1 + z) = (uh + ul) - squareLow / 2 + tail + correction.
    const V zHigh = Truncated(zh, 27);
    const V squareHigh = zHigh * zHigh;
    const V squareLow = (zh + zHigh) * (zh - zHigh);
    const V square = squareHigh + squareLow;
    V uh, ul;
    FastTwoSum(zh, -0.5 * squareHigh, uh, ul);
    V poly = V{} - 0.125;
    poly = poly * zh + 0x1.2492492492492p-3;  // 1/7
    poly = poly * zh - 0x1.5555555555555p-3;  // 1/6
    poly = poly * zh + 0x1.999999999999ap-3;  // 1/5
    poly = poly * zh - 0.25;
    poly = poly * zh + 0x1.5555555555555p-2;  // 1/3
    const V tail = (square * zh) * poly;
    const V correction = zl - zl * (zh - square);

    // e' ln 2 - ln r = ah + the low parts; ah is exact. It is 0 or has an exponent at
    // least uh's, so a fast two-sum adds them.
    const V e = ToDouble<V>(exponent);
    const V ah = e * kLn2High + tableHigh;
    V sh, sl;
    FastTwoSum(ah, uh, sh, sl);
    const V low =
        sl + (ul - 0.5 * squareLow + correction + tail) + (tableLow + e * kLn2Low);
    FastTwoSum(sh, low, rh, rl);
}

// Whether the approximation decides the rounding (a truth value, or a mask per lane);
// where it does, `rounded` is the double nearest to ln x.
template <class V>
[[gnu::always_inline]] inline auto RoundIfDecided(V rh, V rl, V& rounded) {
    const V magnitude = rh < 0.0 ? -rh : rh;
    const V err = magnitude * 0x1p-68;
    const V lower = rh + (rl - err);
    const V upper = rh + (rl + err);
    rounded = lower;
    return lower == upper;
}

}  // namespace
}  // namespace kelvane::log_fast_path
