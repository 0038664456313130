#include "batch/batch_finish.h"

#include <cstdio>

#include "batch/batch_writer.h"
#include "batch/stop_signals.h"
#include "batch/tool_messages.h"
#include "results/fault_share.h"
#include "results/number_text.h"

namespace kelvane {

namespace {

// "N of M runs ...; seeds: a b c", or nothing when there are no seeds.
void ReportSeeds(const std::string& label, const std::vector<std::uint32_t>& seeds,
                 std::uint64_t runs, const char* one, const char* many) {
    if (seeds.empty())
        return;
    std::string line = label.empty() ? std::string() : label + ": ";
    AppendInteger(line, seeds.size());
    line += " of ";
    AppendInteger(line, runs);
    line += runs == 1 ? " run " : " runs ";
    line += seeds.size() == 1 ? one : many;
    line += "; seeds:";
    for (const std::uint32_t seed : seeds) {
        line += ' ';
        AppendInteger(line, seed);
    }
    Say(line);
}

void ReportFailedRuns(const BatchWriter& writer) {
    const auto& summaries = writer.summaries();
    for (std::size_t c = 0; c < summaries.size(); ++c) {
        const BlockSummary& summary = summaries[c];
        const std::string& label = writer.conditionLabel(c);
        ReportSeeds(label, summary.failedPreparationSeeds(), summary.runs(),
                    "found no network below the preparation threshold",
                    "found no network below the preparation threshold");
        ReportSeeds(label, summary.faultedSeeds(), summary.runs(),
                    "was stopped by a floating-point fault",
                    "were stopped by a floating-point fault");
    }
    // After every list of seeds, so that it closes the batch's messages; per
    // condition, since one condition of a sweep may overflow where others do not.
    for (std::size_t c = 0; c < summaries.size(); ++c)
        if (auto warning = FaultShareWarning(
                writer.conditionLabel(c), summaries[c].faultedSeeds().size(), summaries[c].runs()))
            Say(*warning);
}

bool PrintSummary(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

}  // namespace

void EndIfStopped(BatchWriter& writer, std::uint64_t totalRuns) {
    const int signal = StopSignal();
    if (signal == 0)
        return;
    writer.discard();
    Say("interrupted after " + std::to_string(writer.runs()) + " of " + std::to_string(totalRuns) +
        " runs; no file was written");
    EndBySignal(signal);
}

int FinishBatch(BatchWriter& writer, std::uint64_t totalRuns, bool printSummary,
                const std::string& prefix) {
    int status = 0;
    std::string problem = writer.complete();
    // Each file is put in place only once all of them are complete.
    EndIfStopped(writer, totalRuns);
    if (problem.empty())
        problem = writer.commit();
    if (!problem.empty()) {
        Say(prefix + problem);
        status = 1;
    } else if (printSummary && !PrintSummary(writer.summaryText())) {
        Say(prefix + "writing the summary to standard output failed");
        status = 1;
    }
    // The seeds of the failed runs are worth telling even when a file failed:
    // they are what a second attempt would look at first.
    ReportFailedRuns(writer);
    return status;
}

}  // namespace kelvane
