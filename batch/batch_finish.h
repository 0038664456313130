#pragma once
// The end of a batch, the same for a batch that ran and for a merge of shards:
// the files put in place only once all are complete, the summary printed where
// no file was asked for, the failed runs named, and an interrupted batch
// ending by its signal with the old files kept.

#include <cstdint>
#include <string>

namespace kelvane {

class BatchWriter;

// After a stop signal: discards every file in progress, keeping the old files
// as they were, and ends the process by that signal. Otherwise does nothing.
void EndIfStopped(BatchWriter& writer, std::uint64_t totalRuns);

// Once every run is in the writer: completes and commits its files (or ends
// by a stop signal, EndIfStopped), prints the summary to standard output when
// `printSummary`, then names the seeds of the runs whose preparation failed or
// that a fault stopped, per condition of a sweep, and warns of each condition
// that lost more than a tenth of its runs to faults (FaultShareWarning).
// A failure is said in one line that begins with `prefix` ("" or "merge: ").
// Returns 0, or 1 when a file or the summary could not be written.
int FinishBatch(BatchWriter& writer, std::uint64_t totalRuns, bool printSummary,
                const std::string& prefix);

}  // namespace kelvane
