#pragma once
// Timing lines for measuring the window from outside, written only when the
// environment holds KELVANE_TRACE_TIMING=1 (scripts/measure_window.sh sets it).
// Each is one line on standard error, times in seconds since the Unix epoch:
//
//   kelvane-timing first-paint <time>          the window's first painting is done
//   kelvane-timing run-end <time> <seconds>    a run is over, and how long it took
//
// Without the variable nothing is written and nothing is watched.

#include <chrono>

namespace kelvane {

bool TimingTraceEnabled();

// Writes the first-paint line once the first paint event of any widget has been
// handled, which includes putting the painted window on the screen. Call before
// the window is shown; does nothing unless tracing is enabled.
void TraceFirstPaint();

// Writes the run-end line for a run that started at `started`; does nothing unless
// tracing is enabled.
void TraceRunEnd(std::chrono::steady_clock::time_point started);

}  // namespace kelvane
