/*
 * Turns the records of a batch into its files. Each record feeds the statistics of its condition
 * and, when --out was asked for, is written at once as rows; the summary, chart and manifest are
 * made from what was gathered once the runs are over. The calls go open, begin, add for each
 * record, addNetwork for saved networks, complete and then commit, with discard in place of commit
 * for an interrupted batch. The first failed write is remembered and stops the writes after it.
 */
#include "batch/batch_writer.h"

#include <filesystem>

#include "batch/optional_parts.h"
#include "results/csv.h"
#include "results/pattern_names.h"
#include "results/run_rows.h"
#include "results/summary_file_format.h"

namespace kelvane {

namespace {

// The name the manifest gives an output: relative to the manifest's own
// folder, so that the folder can move as a whole.
std::string NameFromManifest(const std::string& output, const std::string& manifest) {
    namespace fs = std::filesystem;
    // Both paths are made absolute first, so they compare even when one was given relative to the
    // current folder. The work is on the text alone, and links are not followed. From out/b.toml,
    // out/runs.csv becomes "runs.csv" and data/runs.csv becomes "../data/runs.csv".
    const fs::path folder = fs::absolute(fs::path(manifest)).parent_path().lexically_normal();
    return fs::absolute(fs::path(output))
        .lexically_normal()
        .lexically_relative(folder)
        .generic_string();
}

}  // namespace

// `all` owns the files; the named pointers only point into it and are null for a file not asked
// for. They hold until `all` is cleared.
struct BatchWriter::Files {
    std::vector<std::unique_ptr<OutputFile>> all;
    OutputFile* out = nullptr;
    OutputFile* summary = nullptr;
    OutputFile* chart = nullptr;
    OutputFile* manifest = nullptr;
    // The first write failure, empty while there is none.
    std::string failure;

    // The order of the add calls is also the order in which commit() goes through the files.
    explicit Files(const OutputNames& names) {
        auto add = [&](const char* option, const std::string& path) -> OutputFile* {
            if (path.empty())
                return nullptr;
            all.push_back(std::make_unique<OutputFile>(option, path));
            return all.back().get();
        };
        out = add("--out", names.out);
        summary = add("--summary", names.summary);
        chart = add("--chart", names.chart);
        // Last, so that it is put in place after the files it describes.
        manifest = add("--manifest", names.manifest);
    }

    // A file that was not asked for counts as written, so callers need no test of their own. After
    // a failure nothing more is written and each call returns false.
    bool write(OutputFile* file, std::string_view bytes) {
        if (!file || !failure.empty())
            return failure.empty();
        if (!file->write(bytes))
            failure = file->error();
        return failure.empty();
    }
};

BatchWriter::BatchWriter(const OutputNames& names, Manifest batch,
                         const std::vector<SweepCondition>& conditions)
    : files_(std::make_unique<Files>(names)), manifest_(std::move(batch)) {
    // Read from the member, since `batch` has been moved from by now.
    keys_ = SweptKeys(manifest_.sweeps);
    // A sweep varies values, never which patterns there are.
    if (!conditions.empty()) {
        schedule_ = conditions.front().experiment.parameters.schedule;
        patternNames_ = PatternNames(conditions.front().experiment.parameters.model);
        // With a single pattern the names are dropped; an empty list is what tells the other
        // methods to leave the pattern out of rows and summary.
        if (patternNames_.size() == 1)
            patternNames_.clear();
    }
    // The vectors filled here run in parallel, and RunRecord::condition is the index into them.
    for (const SweepCondition& condition : conditions) {
        // The swept values as leading CSV fields, each with its comma: 5 and 0.1 give "5,0.1,". A
        // condition without values has an empty prefix.
        std::string prefix;
        for (const std::string& value : condition.values) {
            AppendCsvField(prefix, value);
            prefix += ',';
        }
        prefixes_.push_back(std::move(prefix));
        labels_.push_back(ConditionText(keys_, condition.values));
        values_.push_back(condition.values);
        summaries_.emplace_back(condition.experiment.parameters.schedule, patternNames_);
    }
}

// Defined here, where Files is complete, as unique_ptr needs to delete it.
BatchWriter::~BatchWriter() = default;

std::string BatchWriter::open() { return OpenOutputFiles(files_->all); }

bool BatchWriter::begin() {
    return files_->write(files_->out, RunRowsHeader(keys_, !patternNames_.empty()));
}

bool BatchWriter::add(const RunRecord& record) {
    // Before the test for --out, since the summary and chart need each record even when no rows
    // are written.
    summaries_[record.condition].add(record);
    if (!files_->out)
        return true;
    // The buffer is reused for each record; uncleared, it would write earlier rows again.
    rows_.clear();
    AppendRunRows(rows_, record, prefixes_[record.condition], patternNames_);
    return files_->write(files_->out, rows_);
}

std::string BatchWriter::summaryText() const {
    const bool several = !patternNames_.empty();
    // Without swept keys there is one condition and no key columns, so its summary is the whole
    // text.
    if (keys_.empty())
        return SummaryCsv(summaries_.front().rows(), several);
    std::string text = SummaryHeader(keys_, several);
    for (std::size_t c = 0; c < summaries_.size(); ++c)
        AppendSummaryRows(text, summaries_[c].rows(), prefixes_[c], several);
    return text;
}

void BatchWriter::addNetwork(const std::string& path, std::string sha256) {
    networks_.emplace_back(path, std::move(sha256));
}

// To be called once, after the last add and addNetwork: it replaces the input and network names in
// the manifest by relative ones. Returns the failure, or an empty string.
std::string BatchWriter::complete() {
    // Also stops here when an earlier write of rows had failed, even if no summary was asked for.
    if (!files_->write(files_->summary, summaryText()))
        return error();
    if (files_->chart) {
        const std::string& name = manifest_.experiment.name;
        const std::string chart =
            ChartFileBytes(ChartFormatOf(files_->chart->path()).value(), keys_, values_, summaries_,
                           schedule_, name != kDefaultExperimentName ? name : std::string());
        if (!files_->write(files_->chart, chart))
            return error();
    }
    // Comes after the summary and chart, because it records the SHA-256 of their finished bytes.
    // The manifest does not list itself.
    if (files_->manifest) {
        manifest_.outputs.clear();
        const std::pair<OutputFile*, std::string_view> kinds[] = {{files_->out, kRunsOutput},
                                                                  {files_->summary, kSummaryOutput},
                                                                  {files_->chart, kChartOutput}};
        const std::string& manifestPath = files_->manifest->path();
        for (const auto& [file, kind] : kinds) {
            if (file)
                manifest_.outputs.push_back({std::string(kind),
                                             NameFromManifest(file->path(), manifestPath),
                                             file->sha256()});
        }
        for (const auto& [path, sha256] : networks_)
            manifest_.outputs.push_back(
                {std::string(kNetworkOutput), NameFromManifest(path, manifestPath), sha256});
        // Files the batch read or saved are named from the manifest too, so
        // that the folder can move as a whole.
        if (manifest_.input)
            manifest_.input->file = NameFromManifest(manifest_.input->file, manifestPath);
        if (manifest_.networks)
            manifest_.networks->folder = NameFromManifest(manifest_.networks->folder, manifestPath);
        if (!files_->write(files_->manifest, ManifestToToml(manifest_)))
            return error();
    }
    return {};
}

// Stops at the first file that fails; files before it stay committed, and those after it, the
// manifest among them, are not.
std::string BatchWriter::commit() {
    for (const auto& file : files_->all) {
        if (std::string problem = file->commit(); !problem.empty())
            return problem;
    }
    return {};
}

// Nothing may be written after this, as the named pointers no longer point to living files. runs()
// still works, since it reads only the summaries.
void BatchWriter::discard() { files_->all.clear(); }

std::string BatchWriter::error() const { return files_->failure; }

// Summed over the conditions: 3 conditions of 100 runs give 300, the same measure as the total
// that EndIfStopped prints beside it.
std::uint64_t BatchWriter::runs() const {
    std::uint64_t runs = 0;
    for (const BlockSummary& summary : summaries_)
        runs += summary.runs();
    return runs;
}

}  // namespace kelvane
