// The benchmarks' entry point. The drawing benchmarks write text, and text needs an
// application object with fonts; the off-screen platform gives one without a screen.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "ui/panels/font_substitutes.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    // A widget application, for the benchmark of the window itself.
    QApplication app(qtArgc, argv);
    // The faces the window draws with, so that the titles cost what they cost there.
    kelvane::InstallFontSubstitutes();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
