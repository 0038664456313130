#include "ui/main_window/timing_trace.h"

#include <charconv>
#include <cstdio>
#include <string>

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>

namespace kelvane {

namespace {

// Appends a number with six decimals, the same in every locale.
void Append(std::string& line, double value) {
    char digits[64];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    line.append(digits, result.ptr);
}

double SecondsSinceEpoch() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

void Write(const char* event, double extra = -1.0) {
    std::string line = "kelvane-timing ";
    line += event;
    line += ' ';
    Append(line, SecondsSinceEpoch());
    if (extra >= 0.0) {
        line += ' ';
        Append(line, extra);
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

// Sees the first paint event of the application, reports once the event loop
// turns again, then leaves.
class FirstPaintWatch final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // The painting of the whole window, and its flush to the screen, end
            // before a zero timer fires.
            startTimer(0);
        }
        return QObject::eventFilter(watched, event);
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        killTimer(event->timerId());
        Write("first-paint");
        deleteLater();
    }

private:
    bool seen_ = false;
};

}  // namespace

bool TimingTraceEnabled() { return qEnvironmentVariableIntValue("KELVANE_TRACE_TIMING") == 1; }

void TraceFirstPaint() {
    if (TimingTraceEnabled())
        QCoreApplication::instance()->installEventFilter(new FirstPaintWatch);
}

void TraceRunEnd(std::chrono::steady_clock::time_point started) {
    if (!TimingTraceEnabled())
        return;
    Write("run-end",
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

}  // namespace kelvane
