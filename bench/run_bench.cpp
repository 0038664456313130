// One whole run without drawing (preparation, 57 blocks of 20 presentations, 57 scores)
// on the scalar baseline kernels and on the fast ones. Every run uses seed 1, so every
// iteration does the same work.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/fastest_repetition.h"
#include "model/kernel_paths.h"
#include "run/run_schedule.h"

namespace kelvane::bench {
namespace {

void RunOn(benchmark::State& st, KernelPath path) {
    const ScopedKernelPath scope(path);
    st.SetLabel(std::string("path ") + std::string(KernelPathName(path)));
    const RunParameters params;
    RunState state;
    RandomSource random;
    RunEvents noView;
    for (auto _ : st) {
        PerformRun(state, params, random, 1, noView);
        benchmark::DoNotOptimize(state.accessibilityScore);
    }
}

void BM_RunScalarBaseline(benchmark::State& st) { RunOn(st, KernelPath::Scalar); }
BENCHMARK(BM_RunScalarBaseline)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_Run(benchmark::State& st) { RunOn(st, FastestKernelPath()); }
BENCHMARK(BM_Run)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

const bool registered = [] {
    for (KernelPath path : kAllKernelPaths) {
        if (path == KernelPath::Scalar || !KernelPathAvailable(path))
            continue;
        const std::string name = "BM_RunPath/" + std::string(KernelPathName(path));
        WithFastest(benchmark::RegisterBenchmark(name.c_str(), [path](benchmark::State& st) {
            RunOn(st, path);
        }))->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace kelvane::bench
