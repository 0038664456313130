#include "mersenne_twister.h"

#include <cstring>

namespace kelvane {

namespace {

constexpr int kShift = 397;  // the recurrence's middle distance
constexpr std::uint32_t kUpper = 0x80000000u;
constexpr std::uint32_t kLower = 0x7fffffffu;
constexpr std::uint32_t kTwist = 0x9908b0dfu;

// Sixteen words side by side: one AVX-512 register, two AVX2 ones, four of the 128-bit
// vectors every x86-64 and aarch64 has. The recurrence's distances (227 and 397) are far
// larger, so the lanes never depend on each other.
typedef std::uint32_t Words __attribute__((vector_size(64)));
constexpr int kLanes = 16;

// On x86-64 the block is made by the widest instructions the processor has, chosen when
// the program starts; the outputs are the same whichever runs.
#if defined(__x86_64__)
// The helpers below pass 64-byte vectors only when inlined into a clone, never across a
// call, so GCC's note that their calling convention depends on AVX-512 does not apply.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
#define KELVANE_WIDEST_VECTORS __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define KELVANE_WIDEST_VECTORS
#endif

[[gnu::always_inline]] inline Words Load(const std::uint32_t* from) {
    Words v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void Store(std::uint32_t* to, Words v) { std::memcpy(to, &v, sizeof v); }

template <class T>
[[gnu::always_inline]] inline T Next(T current, T following, T far) {
    const T y = (current & kUpper) | (following & kLower);
    const T odd = y & 1u;
    return far ^ (y >> 1) ^ ((0u - odd) & kTwist);
}

// Words first .. last - 1 of the state: word i from words i, i + 1 and i + far - 624 or
// i + far, all already final where the recurrence needs them to be: the vectors read
// word i + 1 before any of their lanes is written, and `far` lies at least 227 away.
[[gnu::always_inline]] inline void Twist(std::uint32_t* s, int first, int last, int far) {
    int i = first;
    for (; i + kLanes <= last; i += kLanes)
        Store(&s[i], Next(Load(&s[i]), Load(&s[i + 1]), Load(&s[i + far])));
    for (; i < last; ++i)
        s[i] = Next(s[i], s[i + 1], s[i + far]);
}

template <class T>
[[gnu::always_inline]] inline T Temper(T y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    return y ^ (y >> 18);
}

// Advances the state by one twist and tempers it into `words`.
KELVANE_WIDEST_VECTORS void NextBlock(std::uint32_t* s, std::uint32_t* words) {
    constexpr int n = MersenneTwister::kStateWords;
    Twist(s, 0, n - kShift, kShift);
    Twist(s, n - kShift, n - 1, kShift - n);
    s[n - 1] = Next(s[n - 1], s[0], s[kShift - 1]);
    for (int i = 0; i < n; i += kLanes)
        Store(&words[i], Temper(Load(&s[i])));
}

}  // namespace

void MersenneTwister::seed(std::uint32_t value) {
    state_[0] = value;
    for (int i = 1; i < kStateWords; ++i)
        state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    next_ = kStateWords;
}

bool MersenneTwister::restore(const Saved& saved) {
    if (saved.position < 0 || saved.position > kStateWords)
        return false;
    // Only the top bit of the first word enters the recurrence.
    bool anySet = (saved.words[0] & kUpper) != 0;
    for (int i = 1; i < kStateWords && !anySet; ++i)
        anySet = saved.words[static_cast<std::size_t>(i)] != 0;
    if (!anySet)
        return false;
    state_ = saved.words;
    next_ = saved.position;
    // After a twist the block's outputs are the state tempered, word by word.
    for (int i = 0; i < kStateWords; ++i)
        words_[static_cast<std::size_t>(i)] = Temper(state_[static_cast<std::size_t>(i)]);
    return true;
}

std::uint32_t MersenneTwister::Temper(std::uint32_t word) { return kelvane::Temper(word); }

void MersenneTwister::refill() {
    NextBlock(state_.data(), words_.data());
    next_ = 0;
}

}  // namespace kelvane
