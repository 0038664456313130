// One learning step (40 x 40 multiply-adds for the internal inputs, 1,600 changes and
// their addition) on each kernel path. "CorrectWeights" is what the program runs.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/fastest_repetition.h"
#include "bench/presentation_samples.h"
#include "model/kernel_paths.h"
#include "model/learning.h"
#include "model/settling.h"

namespace kelvane::bench {
namespace {

const ModelParameters kDefaultModel;

// Learns from the settled recorded presentations in turn. Each sample keeps learning
// from its own activations step after step; its weights converge and stay finite, and
// the work of a step does not depend on the values.
template <class LearnFn>
void LearnSamples(benchmark::State& st, LearnFn learn) {
    std::vector<PresentationSample> samples = RecordedPresentations();
    for (PresentationSample& s : samples)
        SettleScalar(s.network, s.input, kDefaultModel);
    std::size_t next = 0;
    for (auto _ : st) {
        learn(samples[next].network, kDefaultModel);
        benchmark::DoNotOptimize(samples[next].network.Weights);
        next = next + 1 == samples.size() ? 0 : next + 1;
    }
}

void BM_CorrectWeightsScalarBaseline(benchmark::State& st) {
    LearnSamples(st, CorrectWeightsScalar);
}
BENCHMARK(BM_CorrectWeightsScalarBaseline)->ComputeStatistics("min", Fastest);

void BM_CorrectWeights(benchmark::State& st) {
    st.SetLabel(std::string("path ") + std::string(KernelPathName(ActiveKernelPath())));
    LearnSamples(st, correct_weights);
}
BENCHMARK(BM_CorrectWeights)->ComputeStatistics("min", Fastest);

const bool registered = [] {
    for (KernelPath path : kAllKernelPaths) {
        if (path == KernelPath::Scalar || !KernelPathAvailable(path))
            continue;
        WithFastest(benchmark::RegisterBenchmark(
            ("BM_CorrectWeightsPath/" + std::string(KernelPathName(path))).c_str(),
            [path](benchmark::State& st) {
                LearnSamples(st, [path](NetworkState& net, const ModelParameters& params) {
                    CorrectWeightsWith(path, net, params);
                });
            }));
    }
    return true;
}();

}  // namespace
}  // namespace kelvane::bench
