// Twenty drawn patterns at 40 units, every one tested after every block: the
// whole run (BM_ManyPatternsRun) against its tests alone (BM_ManyPatternsTests:
// the twenty tests, once per block and once after the preparation, on the
// network the preparation accepted), so that the tests' share of the run can be
// read off. The schedule is the classic 57 blocks of 20 presentations, each
// block showing two patterns in turn.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/fastest_repetition.h"
#include "model/accessibility_score.h"
#include "model/kernel_paths.h"
#include "run/run_schedule.h"

namespace kelvane::bench {
namespace {

constexpr int kPatterns = 20;

RunParameters TwentyPatterns() {
    RunParameters params;
    for (int k = 0; k < kPatterns; ++k)
        params.model.patterns.push_back({"p" + std::to_string(k + 1), {}, {}, {}});
    // Patterns 2k and 2k + 1 are shown in turn, five times each per block.
    for (int k = 0; k < params.schedule.blocks; ++k)
        params.schedule.phases.push_back({"", 1, 0, {(2 * k) % kPatterns, (2 * k + 1) % kPatterns}, 5});
    // Any network will do: the preparation's draws are not what is measured.
    params.schedule.preparationThreshold = 1e300;
    return params;
}

void BM_ManyPatternsRun(benchmark::State& st) {
    const RunParameters params = TwentyPatterns();
    RunState state;
    RandomSource random;
    RunEvents noView;
    for (auto _ : st) {
        PerformRun(state, params, random, 1, noView);
        benchmark::DoNotOptimize(state.scores.data());
    }
}
BENCHMARK(BM_ManyPatternsRun)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_ManyPatternsTests(benchmark::State& st) {
    const RunParameters params = TwentyPatterns();
    RunState state;
    RandomSource random;
    RunEvents noView;
    PrepareRun(state, params, random, 1, noView);
    const int rounds = params.schedule.totalBlocks() + 1;
    for (auto _ : st) {
        for (int round = 0; round < rounds; ++round)
            for (int k = 0; k < kPatterns; ++k)
                TestPattern(state.network, state.patterns.pattern(k), state.patterns.blanked(k),
                            params.model, state.scores[static_cast<std::size_t>(k)]);
        benchmark::DoNotOptimize(state.scores.data());
    }
}
BENCHMARK(BM_ManyPatternsTests)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace
}  // namespace kelvane::bench
