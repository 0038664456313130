// The panel drawings, one by one, and a whole run with every drawing it makes, next to
// the same run without drawing (BM_Run). All draw into the panels' pictures off screen;
// BM_RunInWindow runs Start in the real window on the off-screen platform, where each
// drawing is also copied to the window's backing store.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPlainTextEdit>

#include "bench/fastest_repetition.h"
#include "model/kernel_paths.h"
#include "run/run_schedule.h"
#include "ui/main_window/app_state.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/panels_run_view.h"

namespace kelvane::bench {
namespace {

// The network at the end of the run with seed 1: learned weights in every band and
// settled activations, as the panels meet them during a run.
struct DrawnState {
    RunState run;
    WeightDrawOrder order;

    DrawnState() {
        RandomSource random(1);
        ShuffleWeightOrder(order, random);
        RunEvents noView;
        PerformRun(run, RunParameters{}, random, 1, noView);
    }
};

const DrawnState& Sample() {
    static const DrawnState sample;
    return sample;
}

void BM_WeightFrame(benchmark::State& st) {
    const DrawnState& s = Sample();
    PanelCanvas canvas(kPatternPanelSize, kPatternPanelSize);
    for (auto _ : st) {
        WeightFrame(canvas, s.run.network, s.order);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WeightFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

void BM_ActivationFrame(benchmark::State& st) {
    const DrawnState& s = Sample();
    PanelCanvas canvas(kPatternPanelSize, kPatternPanelSize);
    for (auto _ : st) {
        ActivationFrame(canvas, s.run.network);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ActivationFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

void BM_AccessibilityFrame(benchmark::State& st) {
    PanelCanvas canvas(kChartWidth, kChartHeight);
    for (auto _ : st) {
        AccessibilityFrame(canvas);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AccessibilityFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// The segment and bar of block 26, the widest thing a block draws on the chart.
void BM_DrawProcess(benchmark::State& st) {
    PanelCanvas canvas(kChartWidth, kChartHeight);
    AccessibilityFrame(canvas);
    const ChartHistory history{-0.4, 0.9};
    const ScheduleParameters schedule;
    for (auto _ : st) {
        DrawProcess(canvas, schedule, 26, history);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawProcess)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// The whole run with seed 1 and every drawing it makes: the target and the empty chart
// once, the activations after each of the 57 blocks, the weights after 12 of them and
// one chart step per block. Compare with BM_Run, the same run without drawing.
void BM_RunWithDrawing(benchmark::State& st) {
    const ScopedKernelPath scope(FastestKernelPath());
    st.SetLabel(std::string("path ") + std::string(KernelPathName(FastestKernelPath())));
    PanelPictures panels;
    const WeightDrawOrder order = Sample().order;
    const RunParameters params;
    PanelsView view(panels, order, params.schedule);
    RunState state;
    RandomSource random;
    for (auto _ : st) {
        PerformRun(state, params, random, 1, view);
        benchmark::DoNotOptimize(state.accessibilityScore);
    }
}
BENCHMARK(BM_RunWithDrawing)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Start pressed in the window: the run with its drawings, each put into the window's
// backing store at once, the trial-block box repainted after every block, and the
// memo's line. Every press uses seed 1.
void BM_RunInWindow(benchmark::State& st) {
    const ScopedKernelPath scope(FastestKernelPath());
    AppState app;
    app.firstSeed = 1;
    TForm1 window(app);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : st) {
        // Start reads this through the window's reference to the state.
        // cppcheck-suppress unreadVariable
        app.startsSoFar = 0;
        window.BitBtn1Click();
        st.PauseTiming();
        // The memo's line is painted with the next turn of the event loop; emptying
        // the memo keeps every press the same.
        QCoreApplication::processEvents();
        window.Memo1->clear();
        QCoreApplication::processEvents();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_RunInWindow)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace
}  // namespace kelvane::bench
