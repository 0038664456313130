// The random draws of one random presentation: 40 normal deviates. They are the same
// on every kernel path, so they set a floor under the time of a whole run.

#include <benchmark/benchmark.h>

#include "bench/fastest_repetition.h"
#include "model/initialisation.h"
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

}  // namespace
}  // namespace kelvane::bench
