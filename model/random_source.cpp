#include "random_source.h"

#include <atomic>
#include <chrono>

#include "deviate_kernels.h"
#include "initialisation.h"
#include "kernel_paths.h"

namespace kelvane {

namespace {

// splitmix64's finaliser: spreads the clock's slowly changing low bits over
// the whole word.
std::uint64_t Mix64(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// Many normal deviates at once: one call per deviate through any uniform source, or the
// vector kernels reading a RandomSource's words in bulk.

void UniformSource::fillNormalDeviates(std::span<double> out, double sd) {
    for (double& value : out)
        value = NormalDeviate(0.0, sd, *this);
}

void RandomSource::fillNormalDeviates(std::span<double> out, double sd) {
    switch (ActiveKernelPath()) {
    case KernelPath::Scalar: UniformSource::fillNormalDeviates(out, sd); return;
    case KernelPath::Sse2: deviate_kernels::FillSse2(engine_, out, sd); return;
#if defined(__x86_64__)
    case KernelPath::Avx2: deviate_kernels::FillAvx2(engine_, out, sd); return;
    case KernelPath::Avx512: deviate_kernels::FillAvx512(engine_, out, sd); return;
#else
    default: break;
#endif
    }
    UniformSource::fillNormalDeviates(out, sd);
}

std::uint32_t ClockSeed() {
    static std::atomic<std::uint32_t> calls{0};
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const std::uint32_t call = calls.fetch_add(1, std::memory_order_relaxed);
    // Adding an odd multiple of the call counter keeps seeds taken within one
    // microsecond apart: their difference is odd * (distinct counts) mod 2^32.
    return static_cast<std::uint32_t>(Mix64(static_cast<std::uint64_t>(micros))) +
           call * 0x9E3779B9u;
}

}  // namespace kelvane
