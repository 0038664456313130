/*
 * Runs a virtual X server with one program on it, and works that program from outside through
 * short-lived xdotool and import processes. The constructor starts the server and learns its
 * display number, which environment() hands to the child processes, so it must have succeeded
 * before a program is started. startProgram returns true once a window is visible; its id, from
 * findWindow, is what the click, key and geometry calls take. The waits for windows and screens
 * poll until a deadline, since each look is a separate process.
 */
#include "tests/support/x_session.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

namespace kelvane::testing {

using namespace std::chrono_literals;

namespace {

// How long the server may take to tell its display, and a program to map its window.
constexpr auto kServerTimeout = 20s;
constexpr auto kWindowTimeout = 30s;

}  // namespace

XSession::XSession() {
    // -displayfd makes the server choose a free display and tell us its number.
    // -noreset: by default the server resets whenever its last client leaves, and a
    // program connecting during that reset finds no display; the xdotool calls that
    // poll for the window come and go while the program is still starting.
    server_.setProgram(QStringLiteral("Xvfb"));
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                          QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1024x768x24"), QStringLiteral("-noreset"),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // The display number is read from standard output, so the server's messages on standard error
    // must not be mixed into it.
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start();
    if (!server_.waitForStarted(10000))
        return;
    QByteArray number;
    const auto deadline = std::chrono::steady_clock::now() + kServerTimeout;
    // The number can arrive in pieces, so only the newline ends it: after "9" and then "9\n" the
    // display is :99, where stopping at the first piece would give :9.
    while (!number.contains('\n') && std::chrono::steady_clock::now() < deadline) {
        server_.waitForReadyRead(500);
        number += server_.readAllStandardOutput();
    }
    if (number.contains('\n'))
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

// The program goes first, while its display still exists. The server is asked to terminate before
// it is killed, which gives it the chance to remove its lock file and socket.
XSession::~XSession() {
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished(5000);
    }
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
}

QProcessEnvironment XSession::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    // Qt would follow this variable before DISPLAY, so a test run with it set to offscreen would
    // start a program that never opens an X window.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

bool XSession::startProgram(const QString& program, const QStringList& arguments) {
    // On a heavily loaded machine a program has been seen to find the fresh server
    // unreachable and exit at once. It is started again, twice at most; a program that
    // runs without showing its window is not.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startOnce(program, arguments))
            return true;
        if (program_.state() != QProcess::NotRunning)
            return false;
    }
    return false;
}

// A program that shows no window in time is left running, which is how startProgram tells it from
// one that exited. The search pattern needs its ".*" because findWindow matches the whole title.
bool XSession::startOnce(const QString& program, const QStringList& arguments) {
    program_.setProcessEnvironment(environment());
    program_.setProgram(program);
    program_.setArguments(arguments);
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start();
    if (!program_.waitForStarted(10000))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (findWindow(QStringLiteral("Kelvane.*")))
            return true;
        if (program_.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(100);
    }
    return false;
}

// An empty result means still running at the timeout, and -1 means a crash. The state is tested
// first because waitForFinished also returns false for a process that has already ended.
std::optional<int> XSession::waitForExit(std::chrono::milliseconds timeout) {
    if (program_.state() != QProcess::NotRunning &&
        !program_.waitForFinished(static_cast<int>(timeout.count())))
        return std::nullopt;
    return program_.exitStatus() == QProcess::NormalExit ? program_.exitCode() : -1;
}

namespace {

// Waits at most 15 seconds; a helper still running then is killed when p is destroyed. The output
// is returned even on failure, so callers that must tell failure from empty output pass ok.
QString Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
            bool* ok = nullptr) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    const bool finished = p.waitForFinished(15000);
    if (ok)
        *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

}  // namespace

// The title is a regular expression anchored at both ends: "Kelvane" does not find "Kelvane -
// Short", but "Kelvane.*" does. Of several matches the first one listed is returned.
std::optional<QString> XSession::findWindow(const QString& title) const {
    bool succeeded = false;
    const QString out = Run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)},
                            environment(), &succeeded);
    const QStringList ids = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!succeeded || ids.isEmpty())
        return std::nullopt;
    return ids.first();
}

// Waits for exactly this many windows, so a count of 0 waits for them to close. The windows are
// counted at least once, even with a zero timeout.
bool XSession::waitForWindowCount(const QString& title, int count,
                                  std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (countWindows(title) != count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// Success is not asked for, because xdotool also reports failure when a search matches nothing,
// which here is simply a count of 0.
int XSession::countWindows(const QString& title) const {
    const QString out = Run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)},
                            environment());
    return static_cast<int>(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

// Does not go through Run, which decodes by the local encoding; the title is read as UTF-8.
QString XSession::windowName(const QString& windowId) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), windowId});
    p.waitForFinished(15000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// With --shell the geometry comes as NAME=value lines: "X=40" and "Y=25" give the point (40, 25).
// A coordinate that is not printed stays 0.
QPoint XSession::windowOrigin(const QString& windowId) const {
    const QString out = Run(
        QStringLiteral("xdotool"),
        {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId}, environment());
    QPoint origin;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("X=")))
            origin.setX(line.mid(2).toInt());
        if (line.startsWith(QStringLiteral("Y=")))
            origin.setY(line.mid(2).toInt());
    }
    return origin;
}

bool XSession::xdotool(const QStringList& arguments) const {
    bool succeeded = false;
    Run(QStringLiteral("xdotool"), arguments, environment(), &succeeded);
    return succeeded;
}

// The point is relative to the window's corner, and 1 is the left button. Success means that
// xdotool ran, not that the program has reacted, so wait for the effect before checking it.
bool XSession::clickInWindow(const QString& windowId, QPoint point) const {
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), windowId,
                    QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
                    QStringLiteral("1")});
}

bool XSession::key(const QString& windowId, const QString& keys) const {
    return xdotool({QStringLiteral("key"), QStringLiteral("--window"), windowId, keys});
}

// The file is loaded before dir goes out of scope and deletes it. The fixed pixel format spares
// callers the format the PNG happened to have; a failed capture gives a null image.
QImage XSession::screenshot() const {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("screen.png"));
    bool succeeded = false;
    Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file},
        environment(), &succeeded);
    return succeeded ? QImage(file).convertToFormat(QImage::Format_RGB32) : QImage();
}

// Returns the very shot that satisfied done, so the caller examines the same pixels and not a
// later screen. Failed captures are skipped, and at least one shot is tried.
std::optional<QImage> XSession::waitForScreen(const std::function<bool(const QImage&)>& done,
                                              std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        QImage shot = screenshot();
        if (!shot.isNull() && done(shot))
            return shot;
        QThread::msleep(150);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

// A failed ASSERT only returns from this function, so a caller must check for a fatal failure
// before it goes on.
void StartProgramOrFail(XSession& session, const QString& program, const QStringList& arguments) {
    ASSERT_TRUE(session.ok()) << "Xvfb did not start";
    ASSERT_TRUE(session.startProgram(program, arguments)) << "no window appeared";
}

void XWindowTest::start(const QString& program, const QStringList& arguments,
                        const QString& title) {
    // Without this wrapper a failed start would still go on to search for the window.
    ASSERT_NO_FATAL_FAILURE(StartProgramOrFail(session, program, arguments));
    const std::optional<QString> found = session.findWindow(title);
    ASSERT_TRUE(found) << "no window titled " << title.toStdString();
    window = *found;
    origin = session.windowOrigin(window);
}

}  // namespace kelvane::testing
