// The random draws of one random presentation: 40 normal deviates, one by one as the
// scalar definition draws them and in bulk on each kernel path, as a run draws them.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/fastest_repetition.h"
#include "model/initialisation.h"
#include "model/kernel_paths.h"
#include "model/random_source.h"

namespace kelvane::bench {
namespace {

void BM_RandomInput(benchmark::State& st) {
    const ModelParameters params;
    RandomSource random(1);
    UnitValues input;
    for (auto _ : st) {
        for (double& value : input)
            value = NormalDeviate(0.0, params.deviateSd, random);
        benchmark::DoNotOptimize(input);
    }
}
BENCHMARK(BM_RandomInput)->ComputeStatistics("min", Fastest);

const bool registered = [] {
    for (KernelPath path : kAllKernelPaths) {
        if (!KernelPathAvailable(path))
            continue;
        const std::string name = "BM_RandomInputPath/" + std::string(KernelPathName(path));
        WithFastest(benchmark::RegisterBenchmark(name.c_str(), [path](benchmark::State& st) {
            const ScopedKernelPath scope(path);
            RandomSource random(1);
            UnitValues input;
            for (auto _ : st) {
                random.fillNormalDeviates(input, ModelParameters{}.deviateSd);
                benchmark::DoNotOptimize(input);
            }
        }));
    }
    return true;
}();

}  // namespace
}  // namespace kelvane::bench
