// What the window's start-up costs before the first paint, off screen: building the
// window with all its controls and pictures and its first drawing of the four panels,
// and, within that, painting the decorative picture by code.

#include <benchmark/benchmark.h>

#include "bench/fastest_repetition.h"
#include "ui/main_window/app_state.h"
#include "ui/artwork/artwork.h"
#include "ui/main_window/main_window.h"

namespace kelvane::bench {
namespace {

void BM_DecorativePicture(benchmark::State& st) {
    for (auto _ : st) {
        const QImage picture = DecorativePicture();
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_DecorativePicture)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_WindowCreation(benchmark::State& st) {
    for (auto _ : st) {
        AppState app;
        const TForm1 window(app);
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(BM_WindowCreation)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace
}  // namespace kelvane::bench
