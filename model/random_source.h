#pragma once
// Uniform random draws. Every random value of a run comes from one stream, drawn
// in program order, so that a run is repeated exactly from its seed.

#include <cstdint>
#include <random>
#include <span>

#include "mersenne_twister.h"

namespace kelvane {

// What the model needs of a random stream. Tests replace it with scripted draws.
class UniformSource {
public:
    virtual ~UniformSource() = default;
    // A real in [0, 1).
    virtual double nextReal() = 0;
    // An integer in [0, n); n must be at least 1.
    virtual std::uint32_t nextBelow(std::uint32_t n) = 0;
    // Restart the stream from a seed.
    virtual void reseed(std::uint32_t seed) = 0;
    // out.size() normal deviates of mean 0, exactly as that many calls of
    // NormalDeviate(0, sd, *this) give them and with the same draws (the default makes
    // those calls).
    virtual void fillNormalDeviates(std::span<double> out, double sd);
};

// The program's generator: a 32-bit Mersenne Twister with fixed, documented
// conversions, so that the same seed gives the same bits on every build.
class RandomSource final : public UniformSource {
public:
    explicit RandomSource(std::uint32_t seed = std::mt19937::default_seed) : engine_(seed) {}

    // 53 random bits from two outputs: the top 27 of the first, the top 26 of the second.
    double nextReal() override {
        const std::uint32_t a = engine_();
        const std::uint32_t b = engine_();
        return (static_cast<double>(a >> 5) * 67108864.0 + static_cast<double>(b >> 6)) /
               9007199254740992.0;
    }

    // Lemire's unbiased multiply-shift: reject the few low products that would
    // favour some results.
    std::uint32_t nextBelow(std::uint32_t n) override {
        std::uint64_t m = static_cast<std::uint64_t>(engine_()) * n;
        auto low = static_cast<std::uint32_t>(m);
        if (low < n) {
            const std::uint32_t threshold = (0u - n) % n;
            while (low < threshold) {
                m = static_cast<std::uint64_t>(engine_()) * n;
                low = static_cast<std::uint32_t>(m);
            }
        }
        return static_cast<std::uint32_t>(m >> 32);
    }

    void reseed(std::uint32_t seed) override { engine_.seed(seed); }

    // The generator's state, to continue the stream later exactly where it stands
    // (the outputs already made for the vector kernels included).
    MersenneTwister::Saved save() const { return engine_.save(); }
    // False, leaving the stream as it was, when `saved` cannot be a generator's state.
    bool restore(const MersenneTwister::Saved& saved) { return engine_.restore(saved); }

    // Draws many attempts side by side on the active kernel path (kernel_paths.h); the
    // scalar path makes the calls one by one.
    void fillNormalDeviates(std::span<double> out, double sd) override;

private:
    // Gives std::mt19937's outputs, in blocks that the vector kernels read directly.
    MersenneTwister engine_;
};

// A fresh seed from the time of day. Two calls in the same microsecond still
// give different seeds.
std::uint32_t ClockSeed();

}  // namespace kelvane
