#pragma once
// What the commands of kelvane-batch share: their one-line messages on standard
// error, the refusal of a chart where the tool is built without charts, and the
// end of a batch.

#include <memory>
#include <string>

#include <cstdint>

namespace kelvane {

class BatchWriter;
class ChartDrawing;

// "kelvane-batch: LINE" on standard error.
void Say(const std::string& line);

// What drawing the chart `chartFile` needs ("" for no chart: nothing), made
// before any run. Where this build has no charts, says so in one line that
// begins with `refusal` (what asks for the chart, as "--chart:") and returns
// false: the tool then ends with status 2, having done nothing.
bool PrepareChart(const std::string& chartFile, const std::string& refusal, char* program,
                  std::unique_ptr<ChartDrawing>& drawing);

// Prints the summary to standard output. Returns false when that failed.
bool PrintSummary(const std::string& text);

// Names the seeds of the runs whose preparation failed or that a fault
// stopped, per condition of a sweep; then, for each condition that lost more
// than a tenth of its runs to faults, one line saying so (FaultShareWarning).
void ReportFailedRuns(const BatchWriter& writer);

// After a stop signal: discards every file in progress, keeping the old files
// as they were, and ends the process by that signal. Otherwise does nothing.
void EndIfStopped(BatchWriter& writer, std::uint64_t totalRuns);

}  // namespace kelvane
