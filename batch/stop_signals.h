#pragma once
// Ctrl-C (SIGINT) and SIGTERM ask a batch to stop: the runs end, the files in
// progress are discarded, and the process then ends by the same signal, so that
// a calling shell or script sees that it was interrupted.

namespace kelvane {

// From now on SIGINT and SIGTERM only record that they came.
void CatchStopSignals();

// The signal that asked to stop, or 0.
int StopSignal();

// Ends the process by `signal` with its default action.
[[noreturn]] void EndBySignal(int signal);

}  // namespace kelvane
