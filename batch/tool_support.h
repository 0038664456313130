#pragma once
// What the commands of kelvane-batch share: their one-line messages on standard
// error and the application object the chart needs.

#include <memory>
#include <string>

#include <cstdint>

class QGuiApplication;

namespace kelvane {

class BatchWriter;

// "kelvane-batch: LINE" on standard error.
void Say(const std::string& line);

// Qt draws text only with an application object; the chart needs no display, so
// the offscreen platform is forced whatever the environment says.
std::unique_ptr<QGuiApplication> MakeChartApplication(char* program);

// Prints the summary to standard output. Returns false when that failed.
bool PrintSummary(const std::string& text);

// Names the seeds of the runs whose preparation failed or that a fault
// stopped, per condition of a sweep.
void ReportFailedRuns(const BatchWriter& writer);

// After a stop signal: discards every file in progress, keeping the old files
// as they were, and ends the process by that signal. Otherwise does nothing.
void EndIfStopped(BatchWriter& writer, std::uint64_t totalRuns);

}  // namespace kelvane
