/*
 * Reads the runs file line by line and groups consecutive rows into one record per run. The
 * constructor checks the header and works out how many swept keys precede the table's columns.
 * After that next() works with one row of lookahead: pending_ holds the first row not yet used,
 * which is how the end of a run is noticed without losing the row that follows it. Rows must come
 * in the order AppendRunRows writes them; any gap or unknown status throws through fail(), which
 * names the line read last.
 */
#include "results/runs_file_reader.h"

#include <algorithm>
#include <span>

#include "experiment/value_text.h"
#include "model/floating_point_fault.h"
#include "results/csv.h"
#include "run/preparation_failed.h"

namespace kelvane {

namespace {

std::optional<FaultKind> FaultNamed(std::string_view name) {
    for (const FaultKind kind :
         {FaultKind::Overflow, FaultKind::DivisionByZero, FaultKind::InvalidOperation}) {
        if (FaultName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

}  // namespace

// severalPatterns_ reads the moved-in member, not the emptied parameter, so patternNames_ must
// stay declared before it.
RunsFileReader::RunsFileReader(const std::string& path, const std::string& header,
                               std::vector<std::string> patternNames)
    : path_(path),
      in_(path, std::ios::binary),
      patternNames_(std::move(patternNames)),
      severalPatterns_(patternNames_.size() > 1) {
    std::string first;
    if (!in_ || !std::getline(in_, first))
        throw RunsFileError("'" + path + "' cannot be read");
    // getline drops the line break that `header` ends with, so it is put back for the comparison.
    if (first + '\n' != header)
        fail("the header is not '" + header.substr(0, header.size() - 1) + "'");
    // Commas plus one is the number of columns: 2 keys and the 6 columns of the table make 7
    // commas, and 7 + 1 - 6 = 2.
    keys_ = static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) + 1 -
            RunsFileColumns(severalPatterns_).size();
}

void RunsFileReader::fail(const std::string& problem) const {
    throw RunsFileError("'" + path_ + "' line " + std::to_string(line_) + ": " + problem);
}

bool RunsFileReader::readRow() {
    std::string line;
    if (!std::getline(in_, line)) {
        pending_.reset();
        return false;
    }
    ++line_;
    pending_ = parse(line);
    return true;
}

RunsFileReader::Row RunsFileReader::parse(const std::string& line) const {
    const std::span<const RunsFileColumn> columns = RunsFileColumns(severalPatterns_);
    const auto fields = SplitCsv(line);
    if (!fields || fields->size() != keys_ + columns.size())
        fail("not a row of " + std::to_string(keys_ + columns.size()) + " fields");
    Row row;
    // The leading swept values stay as text, exactly as the file has them.
    row.values.assign(fields->begin(), fields->begin() + static_cast<std::ptrdiff_t>(keys_));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].read((*fields)[keys_ + i], row.fields))
            fail("a number is malformed");
    }
    return row;
}

std::optional<RunsFileReader::Run> RunsFileReader::next() {
    // The first row is read here and not in the constructor, so an error in it comes from next().
    if (!started_) {
        started_ = true;
        readRow();
    }
    if (!pending_)
        return std::nullopt;
    Run run;
    run.values = pending_->values;
    RunRecord& record = run.record;
    record.run = pending_->fields.run;
    record.seed = pending_->fields.seed;
    record.attempts = pending_->fields.attempts;
    const std::size_t patterns = severalPatterns_ ? patternNames_.size() : 1;
    record.patterns = static_cast<int>(patterns);
    // The rows of one run: "ok" for blocks 0, 1, ... (each block a row per
    // pattern, in declaration order) and perhaps one last row that says how
    // the run ended early, after the rows of the patterns tested before it.
    std::vector<double>& tested = record.partialScores;
    // The swept values are compared too, so equal run numbers under different conditions do not
    // merge.
    while (pending_ && pending_->fields.run == record.run && pending_->values == run.values) {
        const RunsFileRow& row = pending_->fields;
        if (row.block != record.scoredBlocks)
            fail("block " + std::to_string(row.block) + " where block " +
                 std::to_string(record.scoredBlocks) + " was due");
        // A run that stopped before its block 0 was scored ends under the first pattern.
        if (severalPatterns_ && row.pattern != patternNames_[tested.size()])
            fail("pattern " + TomlQuoted(row.pattern) + " where pattern " +
                 TomlQuoted(patternNames_[tested.size()]) + " was due");
        if (row.status == "ok") {
            if (!row.score)
                fail("a block marked ok has no score");
            tested.push_back(*row.score);
            // Emptying the list at the full count keeps its size a valid index of the pattern due
            // next. With 2 patterns, the first row of block 0 leaves size 1; the second moves both
            // scores over and makes block 1 due.
            if (tested.size() == patterns) {
                record.scores.insert(record.scores.end(), tested.begin(), tested.end());
                tested.clear();
                record.scoredBlocks = row.block + 1;
            }
            // This overwrites or clears pending_, so `row` must not be used afterwards.
            readRow();
            continue;
        }
        if (row.status == kPreparationFailedName)
            record.preparationFailed = true;
        else if (const auto fault = FaultNamed(row.status))
            record.fault = fault;
        else
            // Quoted with escapes: a stray carriage return or other control
            // character must not break the message's one line.
            fail("unknown status " + TomlQuoted(row.status));
        if (record.preparationFailed && !tested.empty())
            fail("a preparation that failed after a pattern was scored");
        // An ending row closes the run, and the scores still in `tested` stay in the record as its
        // partial scores.
        readRow();
        return run;
    }
    // Reached only without an ending row, when the run must stop at a whole block.
    if (!tested.empty())
        fail("block " + std::to_string(record.scoredBlocks) + " lacks the rows of some patterns");
    return run;
}

}  // namespace kelvane
