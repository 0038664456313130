// Kelvane's window: starts the application, opens the window and runs until
// the window closes.

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "ui/app_state.h"
#include "ui/display_check.h"
#include "ui/font_substitutes.h"
#include "ui/main_window.h"
#include "ui/timing_trace.h"

namespace {

// The command line: --help, --version and the optional seed of the first Start.
// Read before the window system starts, so --help works without a display.
std::optional<std::uint32_t> ParseCommandLine(int argc, char* argv[]) {
    // No application object exists yet, so QCoreApplication::arguments() cannot be used and the
    // list is built by hand. The program name stays in it because parse() skips the first entry.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulation of an autoassociative network. Press Start to run 57 trial blocks."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption seed(
        QStringLiteral("seed"),
        QStringLiteral("Seed of the first Start's preparation (0-4294967295); each further "
                       "Start takes the next seed. Without it every Start seeds from the clock."),
        QStringLiteral("S"));
    parser.addOption(seed);
    // parse() only returns false on a bad option and leaves the exit to this function, which gives
    // usage errors status 2.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "kelvane: %s\n", qPrintable(parser.errorText()));
        std::exit(2);
    }
    // Tested before the arguments below, so --help together with a malformed --seed still prints
    // the help and exits with 0.
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::exit(0);
    }
    if (parser.isSet(version)) {
        std::printf("kelvane %s\n", KELVANE_VERSION);
        std::exit(0);
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "kelvane: unexpected argument '%s'\n",
                     qPrintable(parser.positionalArguments().first()));
        std::exit(2);
    }
    if (!parser.isSet(seed))
        return std::nullopt;
    bool ok = false;
    // Read as 64 bits, so that 4294967296 arrives whole and fails the range test instead of
    // wrapping to 0. Text that is no number also yields 0; only ok tells it from a real 0.
    const qulonglong value = parser.value(seed).toULongLong(&ok, 10);
    if (!ok || value > 0xFFFFFFFFull) {
        std::fprintf(stderr, "kelvane: --seed takes a whole number from 0 to 4294967295\n");
        std::exit(2);
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("kelvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVANE_VERSION));
    const std::optional<std::uint32_t> firstSeed = ParseCommandLine(argc, argv);

    // These three steps belong together: the check installs a message handler that is in force
    // just while QApplication is constructed, and DisplayOpened puts the previous one back.
    kelvane::ExitUnlessDisplayOpens();
    QApplication app(argc, argv);
    kelvane::DisplayOpened();
    QApplication::setApplicationDisplayName(QStringLiteral("Kelvane"));
    QApplication::setDesktopFileName(QStringLiteral("kelvane"));

    kelvane::InstallFontSubstitutes();
    // Declared before the window, which takes it by reference, so that it is destroyed after it.
    kelvane::AppState state;
    state.firstSeed = firstSeed;

    kelvane::TForm1 window(state);
    // KELVANE_TRACE_TIMING=1 reports when the window is first on the screen.
    kelvane::TraceFirstPaint();
    window.show();
    return QApplication::exec();
}
