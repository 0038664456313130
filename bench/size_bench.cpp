// Settling and whole runs at 40 to 2,048 units on every path, and the two bounds that
// settling cannot beat at each size, measured in the same benchmark run:
// - BM_ArithmeticBound: as many separate multiplies and adds as settling does, at the
//   widest vector width, with no dependency between them;
// - BM_MemoryBound: the weight matrix streamed from memory as many times as settling
//   reads it (once per cycle).
// Sizes past 200 settle with the weights out of the faster caches. The networks are
// the capacity experiments' (weights' spread 0.5 * sqrt(40 / N), learning rate 1.8 / N),
// which settle without overflowing at every size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "bench/fastest_repetition.h"
#include "bench/stream_bounds.h"
#include "model/kernel_paths.h"
#include "model/settling.h"
#include "run/run_schedule.h"

namespace kelvane::bench {
namespace {

constexpr int kSizes[] = {40, 100, 200, 500, 1000, 2048};
// Whole runs past this size use a short schedule (see ShortenedFor).
constexpr int kLargestFullRun = 200;

RunParameters CapacityParameters(int units) {
    RunParameters params;
    params.model.units = units;
    if (units != kDefaultUnits) {
        params.model.deviateSd = 0.5 * std::sqrt(40.0 / units);
        params.model.learningRate = 1.8 / units;
    }
    return params;
}

// A network and input as a presentation of the capacity experiment sees them.
struct SizedPresentation {
    NetworkState network;
    UnitValues input;

    explicit SizedPresentation(int units) : network(units), input(units) {
        const double sd = CapacityParameters(units).model.deviateSd;
        std::mt19937_64 gen(static_cast<unsigned>(units));
        std::normal_distribution<double> normal(0.0, sd);
        for (int i = 0; i < units; ++i) {
            input[i] = normal(gen);
            for (int j = 0; j < units; ++j)
                network.Weights[i][j] = i == j ? 0.0 : std::clamp(normal(gen), -1.0, 1.0);
        }
    }
};

double MultiplyAdds(int units, int cycles) {
    return static_cast<double>(units) * units * cycles;
}

void SettleSized(benchmark::State& st, KernelPath path, int units) {
    const ModelParameters model = CapacityParameters(units).model;
    SizedPresentation p(units);
    const UnitValues start = p.network.Activation;
    for (auto _ : st) {
        SettleWith(path, p.network, p.input, model);
        benchmark::DoNotOptimize(p.network.Activation.data());
        p.network.Activation = start;
    }
    st.counters["multiply_adds"] = MultiplyAdds(units, model.settlingCycles);
    st.SetLabel(std::string(KernelPathName(path)));
}

// Past kLargestFullRun units a whole run takes minutes: 2 blocks of 5 presentations
// (the second a target block) stand for it, and the label says so.
RunParameters ShortenedFor(int units) {
    RunParameters params = CapacityParameters(units);
    if (units > kLargestFullRun) {
        params.schedule.blocks = 2;
        params.schedule.presentations = 5;
        params.schedule.targetPresentations = 2;
        params.schedule.targetBlocks = {{2, 2}};
        params.schedule.chartFrom = 1;
    }
    return params;
}

void RunSized(benchmark::State& st, KernelPath path, int units) {
    const ScopedKernelPath scope(path);
    const RunParameters params = ShortenedFor(units);
    RunState state;
    RandomSource random;
    RunEvents noView;
    for (auto _ : st) {
        PerformRun(state, params, random, 1, noView);
        benchmark::DoNotOptimize(state.accessibilityScore);
    }
    st.SetLabel(std::string(KernelPathName(path)) +
                (units > kLargestFullRun ? ", shortened: 2 blocks of 5 presentations"
                                         : ", 57 blocks of 20 presentations"));
}

void ArithmeticBound(benchmark::State& st, int units) {
    const double operations = MultiplyAdds(units, 50);
    for (auto _ : st)
        benchmark::DoNotOptimize(SeparateMultiplyAdds(operations));
    st.SetLabel(std::to_string(StreamLanes()) + " lanes");
}

void MemoryBound(benchmark::State& st, int units) {
    const AlignedDoubles weights(static_cast<std::size_t>(units) * units, 0.5);
    for (auto _ : st)
        benchmark::DoNotOptimize(StreamMatrix(weights.data(), weights.size(), 50));
}

const bool registered = [] {
    for (int units : kSizes) {
        const std::string n = std::to_string(units);
        WithFastest(benchmark::RegisterBenchmark(("BM_ArithmeticBound/" + n).c_str(),
                                                 [units](benchmark::State& st) {
                                                     ArithmeticBound(st, units);
                                                 }))
            ->Unit(benchmark::kMicrosecond);
        WithFastest(benchmark::RegisterBenchmark(("BM_MemoryBound/" + n).c_str(),
                                                 [units](benchmark::State& st) {
                                                     MemoryBound(st, units);
                                                 }))
            ->Unit(benchmark::kMicrosecond);
        for (KernelPath path : kAllKernelPaths) {
            if (!KernelPathAvailable(path))
                continue;
            const std::string suffix = std::string(KernelPathName(path)) + "/" + n;
            WithFastest(benchmark::RegisterBenchmark(("BM_SettleSize/" + suffix).c_str(),
                                                     [path, units](benchmark::State& st) {
                                                         SettleSized(st, path, units);
                                                     }))
                ->Unit(benchmark::kMicrosecond);
            WithFastest(benchmark::RegisterBenchmark(("BM_RunSize/" + suffix).c_str(),
                                                     [path, units](benchmark::State& st) {
                                                         RunSized(st, path, units);
                                                     }))
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
}  // namespace kelvane::bench
