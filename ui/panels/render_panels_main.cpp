// kelvane-render-panels: draws the four panels as the window would and writes
// them to PNG files, so that the drawings can be looked at without a screen.
//
//   kelvane-render-panels SEED FOLDER
//
// writes, for a network started from SEED as the window's start-up does:
//   startup-target.png, startup-activation.png, startup-weights.png,
//   startup-chart.png      the four panels right after start-up;
//   run-target.png, run-activation.png, run-weights.png,
//   run-chart.png          the four panels after a whole run from SEED;
//   chart-sweep.png        the chart of a made-up score sequence that sweeps
//                          beyond the top and the bottom of the panel.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>
#include <QGuiApplication>

#include "model/floating_point_fault.h"
#include "model/initialisation.h"
#include "model/random_source.h"
#include "run/run_schedule.h"
#include "ui/panels/accessibility_chart.h"
#include "ui/panels/font_substitutes.h"
#include "ui/panels/panel_canvas.h"
#include "ui/panels/panel_sizes.h"
#include "ui/panels/panels_run_view.h"
#include "ui/panels/pattern_frames.h"
#include "ui/panels/weight_draw_order.h"
#include "ui/panels/weight_frame.h"

namespace kelvane {
namespace {

bool Save(const PanelCanvas& canvas, const std::filesystem::path& folder, const char* name) {
    const std::filesystem::path path = folder / name;
    if (!canvas.image().save(QString::fromStdString(path.string()), "PNG")) {
        std::fprintf(stderr, "kelvane-render-panels: cannot write %s\n", path.string().c_str());
        return false;
    }
    std::puts(path.string().c_str());
    return true;
}

bool SaveAll(const PanelPictures& panels, const std::filesystem::path& folder,
             const std::string& prefix) {
    bool ok = Save(panels.target, folder, (prefix + "-target.png").c_str());
    ok = Save(panels.activation, folder, (prefix + "-activation.png").c_str()) && ok;
    ok = Save(panels.weights, folder, (prefix + "-weights.png").c_str()) && ok;
    ok = Save(panels.chart, folder, (prefix + "-chart.png").c_str()) && ok;
    return ok;
}

// A chart whose scores swing from about -2.3 to 2.3, so that the line leaves
// the panel at both ends and comes back.
void DrawSweep(PanelCanvas& chart) {
    AccessibilityFrame(chart);
    const ScheduleParameters schedule;
    ChartHistory history;
    for (int block = 1; block <= schedule.blocks; ++block) {
        history.shift(2.3 * std::sin((block - 20) / 4.0));
        DrawProcess(chart, schedule, block, history);
    }
}

int Render(std::uint32_t seed, const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "kelvane-render-panels: cannot create %s: %s\n",
                     folder.string().c_str(), error.message().c_str());
        return 1;
    }

    // The window's start-up: reseed, shuffle the weight order, start a network,
    // then draw chart, activations, target and weights in that order.
    RandomSource random;
    random.reseed(seed);
    WeightDrawOrder order;
    ShuffleWeightOrder(order, random);
    const RunParameters params;
    RunState state;
    InitialiseNetwork(state.network, params.model, random);

    PanelPictures panels;
    AccessibilityFrame(panels.chart);
    ActivationFrame(panels.activation, state.network);
    TestPatternFrame(panels.target, state.network);
    WeightFrame(panels.weights, state.network, order);
    bool ok = SaveAll(panels, folder, "startup");

    PanelsView view(panels, order, params.schedule);
    try {
        PerformRun(state, params, random, seed, view);
    } catch (const FloatingPointFault& fault) {
        std::fprintf(stderr, "kelvane-render-panels: the run stopped: %s\n", fault.what());
        ok = false;
    }
    ok = SaveAll(panels, folder, "run") && ok;

    PanelCanvas sweep(kChartWidth, kChartHeight);
    DrawSweep(sweep);
    ok = Save(sweep, folder, "chart-sweep.png") && ok;
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace kelvane

int main(int argc, char** argv) {
    try {
        CLI::App cli{"Draws the four panels of a seeded network and a seeded run to PNG files."};
        std::uint32_t seed = 0;
        std::string folder;
        cli.add_option("seed", seed, "Seed of the random stream (0 to 4294967295)")->required();
        cli.add_option("folder", folder, "Folder for the PNG files; created if missing")
            ->required();
        CLI11_PARSE(cli, argc, argv);

        // Drawing text needs a GUI application object, but no screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        int qtArgc = 1;
        QGuiApplication app(qtArgc, argv);
        kelvane::InstallFontSubstitutes();
        return kelvane::Render(seed, folder);
    } catch (const std::exception& error) {
        // Out of memory, or a path the file system refuses: say so rather than abort.
        std::fprintf(stderr, "kelvane-render-panels: %s\n", error.what());
        return 1;
    }
}
