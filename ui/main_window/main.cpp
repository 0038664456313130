// Kelvane's window: starts the application, opens the window and runs until
// the window closes.

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/parameter_values.h"
#include "network_file/network_file.h"
#include "ui/main_window/app_state.h"
#include "ui/main_window/display_check.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/timing_trace.h"
#include "ui/panels/font_substitutes.h"

namespace {

struct CommandLine {
    std::optional<std::uint32_t> firstSeed;
    kelvane::Experiment experiment;
    bool experimentGiven = false;
    std::optional<kelvane::SavedNetwork> network;
    QString networkFile;
};

// The command line: --help, --version, the experiment and the optional seed of
// the first Start. Read before the window system starts, so --help works and a
// bad experiment file is reported without a display.
CommandLine ParseCommandLine(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulation of an autoassociative network. Press Start to run the experiment's trial "
        "blocks (57 by default)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption seed(
        QStringLiteral("seed"),
        QStringLiteral("Seed of the first Start's preparation (0-4294967295); each further "
                       "Start takes the next seed. Without it every Start seeds from the clock."),
        QStringLiteral("S"));
    parser.addOption(seed);
    const QCommandLineOption experiment(
        QStringLiteral("experiment"),
        QStringLiteral("Experiment file (TOML), or a manifest (its experiment), that every "
                       "Start runs; without it the default experiment."),
        QStringLiteral("FILE"));
    parser.addOption(experiment);
    const QCommandLineOption network(
        QStringLiteral("network"),
        QStringLiteral("Network file (HDF5) that the window opens on: every Start runs the "
                       "experiment's blocks from it instead of preparing a network. Without "
                       "--experiment, the experiment it was run under."),
        QStringLiteral("FILE"));
    parser.addOption(network);
    const QCommandLineOption set(
        QStringLiteral("set"),
        QStringLiteral("Set one experiment key, after the file (or the network's experiment); "
                       "repeatable (e.g. --set learning.rate=0.03). The keys are those of "
                       "kelvane-batch --help."),
        QStringLiteral("KEY=VALUE"));
    parser.addOption(set);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "kelvane: %s\n", qPrintable(parser.errorText()));
        std::exit(2);
    }
    if (parser.isSet(help)) {
        // Read before any application object exists, the parser cannot know the
        // program's name and writes a placeholder in its place.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("kelvane"));
        std::fputs(qPrintable(text), stdout);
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
    CommandLine line;
    // As kelvane-batch: the experiment file (or the network's own experiment),
    // then every --set in order, then the checks across keys, and only then the
    // network against the experiment that will run.
    try {
        if (parser.isSet(experiment)) {
            line.experiment = kelvane::LoadExperiment(parser.value(experiment).toStdString());
            line.experimentGiven = true;
        }
        if (parser.isSet(network)) {
            line.networkFile = parser.value(network);
            line.network = kelvane::LoadNetworkFile(line.networkFile.toStdString());
            if (!line.experimentGiven)
                line.experiment = kelvane::ParseExperiment(line.network->experimentToml,
                                                           line.networkFile.toStdString(), {});
        }
        std::vector<std::string> settings;
        for (const QString& setting : parser.values(set))
            settings.push_back(setting.toStdString());
        if (!settings.empty()) {
            kelvane::ApplySettings(line.experiment, settings);
            kelvane::ValidateExperiment(line.experiment, "--set");
        }
    } catch (const kelvane::NetworkFileError& error) {
        std::fprintf(stderr, "kelvane: %s\n", error.what());
        std::exit(2);
    } catch (const kelvane::ExperimentError& error) {
        std::fprintf(stderr, "kelvane: %s\n", error.what());
        std::exit(2);
    }
    if (line.network) {
        const std::string mismatch =
            kelvane::MismatchWith(*line.network, line.experiment.parameters);
        if (!mismatch.empty()) {
            std::fprintf(stderr, "kelvane: %s: %s\n", qPrintable(line.networkFile),
                         mismatch.c_str());
            std::exit(2);
        }
    }
    if (!parser.isSet(seed))
        return line;
    bool ok = false;
    const qulonglong value = parser.value(seed).toULongLong(&ok, 10);
    if (!ok || value > 0xFFFFFFFFull) {
        std::fprintf(stderr, "kelvane: --seed takes a whole number from 0 to 4294967295\n");
        std::exit(2);
    }
    line.firstSeed = static_cast<std::uint32_t>(value);
    return line;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("kelvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVANE_VERSION));
    CommandLine commandLine = ParseCommandLine(argc, argv);

    kelvane::ExitUnlessDisplayOpens();
    QApplication app(argc, argv);
    kelvane::DisplayOpened();
    // No application display name: on X11 and Wayland Qt appends it to every
    // window title that does not already end with it, which turned the caption
    // "Kelvane — <experiment>" into "Kelvane — <experiment> — Kelvane".
    // The captions name the program themselves.
    QApplication::setDesktopFileName(QStringLiteral("kelvane"));

    kelvane::InstallFontSubstitutes();
    kelvane::AppState state;
    state.firstSeed = commandLine.firstSeed;
    state.experiment = std::move(commandLine.experiment);

    kelvane::TForm1 window(state);
    if (commandLine.network) {
        // Checked against the experiment while the command line was read.
        const std::string problem =
            window.OpenNetwork(std::move(*commandLine.network), commandLine.networkFile);
        if (!problem.empty()) {
            std::fprintf(stderr, "kelvane: %s\n", problem.c_str());
            return 2;
        }
    }
    // KELVANE_TRACE_TIMING=1 reports when the window is first on the screen.
    kelvane::TraceFirstPaint();
    window.show();
    return QApplication::exec();
}
