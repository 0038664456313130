#pragma once
// A private X server with the program running in it, driven as a person
// would: clicks and keys through xdotool, what is seen through screenshots.
// Every test of a real window starts its own server here, so tests never share
// a display and need none from the machine.

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace kelvane::testing {

class XSession {
public:
    // Starts Xvfb on a free display (1024 x 768, 24 bits).
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ok() const { return !display_.isEmpty(); }
    const QString& display() const { return display_; }

    // Starts the program with these arguments and waits for its window (a title
    // starting with "Kelvane") to be mapped. Returns false if it does not appear within the
    // timeout.
    bool startProgram(const QString& program, const QStringList& arguments);
    QProcess& program() { return program_; }
    // Whether the program has exited within the timeout, and with which code.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

    // The X window id of the first window with exactly this title, if any.
    std::optional<QString> findWindow(const QString& title) const;
    int countWindows(const QString& title) const;
    // The title of a window as the X server holds it, for a window manager to show.
    QString windowName(const QString& windowId) const;
    // Whether exactly `count` windows with this title are shown within the timeout.
    bool waitForWindowCount(const QString& title, int count,
                            std::chrono::milliseconds timeout) const;
    // The window's client area origin on the screen.
    QPoint windowOrigin(const QString& windowId) const;

    // Runs xdotool with these arguments; true on success.
    bool xdotool(const QStringList& arguments) const;
    // Left click at a point of the main window's client area.
    bool clickInWindow(const QString& windowId, QPoint point) const;
    bool key(const QString& windowId, const QString& keys) const;

    // The whole screen as the X server holds it.
    QImage screenshot() const;
    // Polls screenshots until `done` holds or the timeout passes.
    std::optional<QImage> waitForScreen(const std::function<bool(const QImage&)>& done,
                                        std::chrono::milliseconds timeout) const;

private:
    bool startOnce(const QString& program, const QStringList& arguments);

    QProcessEnvironment environment() const;
    QProcess server_;
    QProcess program_;
    QString display_;
};

// Starts `program` in the session; a missing server or a window that never
// appears ends the test (call it through ASSERT_NO_FATAL_FAILURE).
void StartProgramOrFail(XSession& session, const QString& program, const QStringList& arguments);

// A test of the program's main window in its own X server.
class XWindowTest : public ::testing::Test {
protected:
    // Starts the program and finds its window (titled `title`) and where its
    // client area lies on the screen.
    void start(const QString& program, const QStringList& arguments, const QString& title);

    XSession session;
    // The X window id of the program's window.
    QString window;
    QPoint origin;
};

}  // namespace kelvane::testing
