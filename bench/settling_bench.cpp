// Settling of one presentation (50 cycles of 40 x 40 multiply-adds) on each kernel path.
// "Settle" is what the program runs: the fastest path of this processor.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/fastest_repetition.h"
#include "bench/presentation_samples.h"
#include "model/kernel_paths.h"
#include "model/settling.h"

namespace kelvane::bench {
namespace {

const ModelParameters kDefaultModel;

// Settles the recorded presentations in turn. Settling changes only the activations,
// so restoring them is all a sample needs to be settled again.
template <class SettleFn>
void SettleSamples(benchmark::State& st, SettleFn settle) {
    std::vector<PresentationSample> samples = RecordedPresentations();
    std::size_t next = 0;
    for (auto _ : st) {
        PresentationSample& s = samples[next];
        const UnitValues start = s.network.Activation;
        settle(s.network, s.input, kDefaultModel);
        benchmark::DoNotOptimize(s.network.Activation);
        s.network.Activation = start;
        next = next + 1 == samples.size() ? 0 : next + 1;
    }
    st.SetItemsProcessed(st.iterations() * kDefaultModel.settlingCycles * kDefaultUnits * kDefaultUnits);
    st.SetLabel("items = multiply-adds");
}

void BM_SettleScalarBaseline(benchmark::State& st) { SettleSamples(st, SettleScalar); }
BENCHMARK(BM_SettleScalarBaseline)->ComputeStatistics("min", Fastest);

void BM_Settle(benchmark::State& st) {
    st.SetLabel(std::string("path ") + std::string(KernelPathName(ActiveKernelPath())));
    SettleSamples(st, Settle);
}
BENCHMARK(BM_Settle)->ComputeStatistics("min", Fastest);

// Every vector path this processor runs, one by one.
const bool registered = [] {
    for (KernelPath path : kAllKernelPaths) {
        if (path == KernelPath::Scalar || !KernelPathAvailable(path))
            continue;
        WithFastest(benchmark::RegisterBenchmark(
            ("BM_SettlePath/" + std::string(KernelPathName(path))).c_str(),
            [path](benchmark::State& st) {
                SettleSamples(st, [path](NetworkState& net, std::span<const double> input,
                                         const ModelParameters& params) {
                    SettleWith(path, net, input, params);
                });
            }));
    }
    return true;
}();

}  // namespace
}  // namespace kelvane::bench
