#include "mersenne_twister.h"

#include <cstring>

namespace kelvane {

namespace {

constexpr int kShift = 397;  // the recurrence's middle distance
constexpr std::uint32_t kUpper = 0x80000000u;
constexpr std::uint32_t kLower = 0x7fffffffu;
constexpr std::uint32_t kTwist = 0x9908b0dfu;

// Four words side by side: every x86-64 and aarch64 has 128-bit integer vectors.
typedef std::uint32_t Words __attribute__((vector_size(16)));
constexpr int kLanes = 4;

Words Load(const std::uint32_t* from) {
    Words v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

void Store(std::uint32_t* to, Words v) { std::memcpy(to, &v, sizeof v); }

template <class T>
T Next(T current, T following, T far) {
    const T y = (current & kUpper) | (following & kLower);
    const T odd = y & 1u;
    return far ^ (y >> 1) ^ ((0u - odd) & kTwist);
}

// Words first .. last - 1 of the state: word i from words i, i + 1 and i + far - 624 or
// i + far, all already final where the recurrence needs them to be: the vectors read
// word i + 1 before any of their lanes is written, and `far` lies at least 227 away.
void Twist(std::uint32_t* s, int first, int last, int far) {
    int i = first;
    for (; i + kLanes <= last; i += kLanes)
        Store(&s[i], Next(Load(&s[i]), Load(&s[i + 1]), Load(&s[i + far])));
    for (; i < last; ++i)
        s[i] = Next(s[i], s[i + 1], s[i + far]);
}

template <class T>
T Temper(T y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    return y ^ (y >> 18);
}

}  // namespace

void MersenneTwister::seed(std::uint32_t value) {
    state_[0] = value;
    for (int i = 1; i < kStateWords; ++i)
        state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    next_ = kStateWords;
}

void MersenneTwister::Refill() {
    std::uint32_t* s = state_.data();
    Twist(s, 0, kStateWords - kShift, kShift);
    Twist(s, kStateWords - kShift, kStateWords - 1, kShift - kStateWords);
    s[kStateWords - 1] = Next(s[kStateWords - 1], s[0], s[kShift - 1]);
    for (int i = 0; i < kStateWords; i += kLanes)
        Store(&words_[i], Temper(Load(&s[i])));
    next_ = 0;
}

}  // namespace kelvane
