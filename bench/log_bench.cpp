// The model's correctly rounded logarithm against the C library's, on the arguments the
// polar method gives it: values of S = v1^2 + v2^2 drawn as a run draws them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/fastest_repetition.h"
#include "model/correctly_rounded_log.h"
#include "model/random_source.h"

namespace kelvane::bench {
namespace {

const std::vector<double>& DrawnS() {
    static const std::vector<double> values = [] {
        std::vector<double> s;
        RandomSource random(1);
        while (s.size() < 4096) {
            const double v1 = 2.0 * random.nextReal() - 1.0;
            const double v2 = 2.0 * random.nextReal() - 1.0;
            const double x = v1 * v1 + v2 * v2;
            if (x <= 1.0 && x != 0.0)
                s.push_back(x);
        }
        return s;
    }();
    return values;
}

template <double (*Log)(double)>
void LogOfDrawnS(benchmark::State& st) {
    const std::vector<double>& s = DrawnS();
    for (auto _ : st) {
        double sum = 0.0;
        for (const double x : s)
            sum += Log(x);
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(s.size()));
}

double LibraryLog(double x) { return std::log(x); }

void BM_Log(benchmark::State& st) { LogOfDrawnS<CorrectlyRoundedLog>(st); }
BENCHMARK(BM_Log)->ComputeStatistics("min", Fastest);

void BM_LogOfTheCLibrary(benchmark::State& st) { LogOfDrawnS<LibraryLog>(st); }
BENCHMARK(BM_LogOfTheCLibrary)->ComputeStatistics("min", Fastest);

}  // namespace
}  // namespace kelvane::bench
