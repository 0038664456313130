#pragma once
// Where the records of a batch go, wherever they come from (runs performed here,
// or the runs files of shards being merged): the rows of the runs file as they
// arrive, the statistics of each condition, then the summary, the chart and the
// manifest, each put in place only when all are complete.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "results/block_summary.h"
#include "results/manifest.h"
#include "results/output_file.h"
#include "results/sweep.h"

namespace kelvane {

// The files to write; an empty name is not written. Without any, the summary
// goes to standard output and no manifest is written.
struct OutputNames {
    std::string out;
    std::string summary;
    std::string chart;
    std::string manifest;
};

class BatchWriter {
public:
    // `batch` holds what the manifest says besides the outputs.
    BatchWriter(const OutputNames& names, Manifest batch,
                const std::vector<SweepCondition>& conditions);
    ~BatchWriter();

    // Checks and opens every file before the first run. Returns "" or the problem.
    std::string open();
    // The runs file's header. False when the write failed; error() says why.
    bool begin();
    // One run's rows and statistics; records come condition by condition, each
    // in run order. False when the write failed.
    bool add(const RunRecord& record);
    // A network file the runs saved, already in place, for the manifest: listed
    // after the other outputs, in the order added.
    void addNetwork(const std::string& path, std::string sha256);
    // Writes the summary, the chart and the manifest. Returns "" or the problem.
    std::string complete();
    // Puts every file in place, the manifest last. Returns "" or the problem.
    std::string commit();
    // Throws away every file in progress, keeping the old ones.
    void discard();

    std::string error() const;
    // The runs added, over all conditions.
    std::uint64_t runs() const;
    const std::vector<BlockSummary>& summaries() const { return summaries_; }
    // "learning.rate=0.03, settling.cycles=50"; "" without a sweep.
    const std::string& conditionLabel(std::size_t condition) const { return labels_[condition]; }
    // The manifest as written by complete().
    const Manifest& manifest() const { return manifest_; }
    // The summary file's text.
    std::string summaryText() const;

private:
    struct Files;

    std::unique_ptr<Files> files_;
    Manifest manifest_;
    std::vector<std::string> keys_;
    // The experiment's patterns, when there are several; empty for one.
    std::vector<std::string> patternNames_;
    std::vector<std::string> prefixes_;
    std::vector<std::string> labels_;
    std::vector<std::vector<std::string>> values_;
    std::vector<BlockSummary> summaries_;
    // The schedule whose phases the chart of one condition marks.
    ScheduleParameters schedule_;
    std::vector<std::pair<std::string, std::string>> networks_;
    std::string rows_;
};

}  // namespace kelvane
