#include "results/runs_file_reader.h"

#include <algorithm>
#include <charconv>

#include "experiment/value_text.h"
#include "model/floating_point_fault.h"
#include "results/csv.h"
#include "run/preparation_failed.h"

namespace kelvane {

namespace {

constexpr std::size_t kRunFields = 6;  // run,seed,attempts,block,score,status

template <typename Number>
bool ReadNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

std::optional<FaultKind> FaultNamed(std::string_view name) {
    for (const FaultKind kind :
         {FaultKind::Overflow, FaultKind::DivisionByZero, FaultKind::InvalidOperation}) {
        if (FaultName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

}  // namespace

RunsFileReader::RunsFileReader(const std::string& path, const std::string& header)
    : path_(path), in_(path, std::ios::binary) {
    std::string first;
    if (!in_ || !std::getline(in_, first))
        throw RunsFileError("'" + path + "' cannot be read");
    if (first + '\n' != header)
        fail("the header is not '" + header.substr(0, header.size() - 1) + "'");
    keys_ =
        static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) + 1 - kRunFields;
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
    const auto fields = SplitCsv(line);
    if (!fields || fields->size() != keys_ + kRunFields)
        fail("not a row of " + std::to_string(keys_ + kRunFields) + " fields");
    Row row;
    row.values.assign(fields->begin(), fields->begin() + static_cast<std::ptrdiff_t>(keys_));
    const std::string* f = fields->data() + keys_;
    double score = 0.0;
    if (!ReadNumber(f[0], row.run) || !ReadNumber(f[1], row.seed) ||
        // Attempts are written when there were some, so never below 1.
        (!f[2].empty() && (!ReadNumber(f[2], row.attempts) || row.attempts < 1)) ||
        !ReadNumber(f[3], row.block) ||
        (!f[4].empty() && !ReadNumber(f[4], score)))
        fail("a number is malformed");
    if (!f[4].empty())
        row.score = score;
    row.status = f[5];
    return row;
}

std::optional<RunsFileReader::Run> RunsFileReader::next() {
    if (!started_) {
        started_ = true;
        readRow();
    }
    if (!pending_)
        return std::nullopt;
    Run run;
    run.values = pending_->values;
    RunRecord& record = run.record;
    record.run = pending_->run;
    record.seed = pending_->seed;
    record.attempts = pending_->attempts;
    // The rows of one run: "ok" for blocks 0, 1, ... and perhaps one last row
    // that says how the run ended early.
    while (pending_ && pending_->run == record.run && pending_->values == run.values) {
        const Row& row = *pending_;
        if (row.block != record.scoredBlocks)
            fail("block " + std::to_string(row.block) + " where block " +
                 std::to_string(record.scoredBlocks) + " was due");
        if (row.status == "ok") {
            if (!row.score)
                fail("a block marked ok has no score");
            record.scores.push_back(*row.score);
            record.scoredBlocks = row.block + 1;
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
        readRow();
        break;
    }
    return run;
}

}  // namespace kelvane
