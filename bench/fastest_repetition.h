#pragma once
// The machine the benchmarks run on is shared, so a repetition can be slowed by work
// that is not ours, never sped up: with --benchmark_repetitions the fastest repetition
// ("_min") is the best estimate of the code's own time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace kelvane::bench {

inline double Fastest(const std::vector<double>& times) {
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

// For benchmarks registered at run time.
inline benchmark::internal::Benchmark* WithFastest(benchmark::internal::Benchmark* b) {
    return b->ComputeStatistics("min", Fastest);
}

}  // namespace kelvane::bench
