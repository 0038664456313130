#include "ui/main_window/display_check.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace kelvane {

namespace {

QtMessageHandler previousHandler = nullptr;

void Fail(const char* why) {
    std::fprintf(stderr, "kelvane: cannot open the window: %s\n", why);
    std::fflush(stderr);
    // _Exit: the toolkit is half started; no destructor or atexit handler should run.
    std::_Exit(1);
}

// While the platform starts, its complaints are held back: if it fails, one
// line of ours replaces them; if it succeeds they were only noise.
void StartupHandler(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg)
        Fail("no display could be reached (is DISPLAY right, or try QT_QPA_PLATFORM=offscreen)");
}

}  // namespace

void ExitUnlessDisplayOpens() {
    const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    const bool displayNamed =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!platformChosen && !displayNamed)
        Fail("no display is available (DISPLAY is not set)");
    previousHandler = qInstallMessageHandler(StartupHandler);
}

void DisplayOpened() { qInstallMessageHandler(previousHandler); }

}  // namespace kelvane
