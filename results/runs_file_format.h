#pragma once
// The runs file: one row per run and block, under a header that names a
// column for each swept key of a sweep and then the columns below. Each column
// is defined once, in one table: its name, what it holds, how a row writes it
// and how a row reads it back. The header, the writer (run_rows.h), the reader
// (runs_file_reader.h) and the column list of kelvane-batch's help are all
// made from that table, so adding a column is one entry here and the code
// that computes its value.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// One row of the runs file, as written and as read back.
struct RunsFileRow {
    // 1-based position of the run in its batch.
    std::uint64_t run = 0;
    // The seed the run's preparation drew.
    std::uint32_t seed = 0;
    // Networks drawn by the preparation; 0 (written empty) when a fault struck
    // before any network was accepted.
    int attempts = 0;
    int block = 0;
    // Empty for the block where a run ended early.
    std::optional<double> score;
    // "ok", a fault's name or "preparation failed".
    std::string status;
    // The name of the pattern the score is of: a column, after `block`, only in
    // the files of experiments with several patterns.
    std::string pattern;
};

struct RunsFileColumn {
    std::string_view name;
    // What the column holds, in a line.
    std::string_view help;
    // Appends the column's field of `row`, quoted as CSV where it must be.
    void (*write)(std::string& out, const RunsFileRow& row);
    // Sets the column's part of `row` from its field; false when the field
    // is not one this program writes.
    bool (*read)(const std::string& field, RunsFileRow& row);
};

// The columns, in the order of the file. An experiment with several patterns
// has a row per run, block and pattern, so its file has a `pattern` column
// after `block`; with one pattern the file is as it has always been.
std::span<const RunsFileColumn> RunsFileColumns(bool severalPatterns = false);

// The names of the columns, separated by commas: "run,seed,...".
std::string RunsFileColumnList(bool severalPatterns = false);

// The header of a runs file: a column for each swept key (none outside a
// sweep), then the columns of the table, and a line break.
std::string RunRowsHeader(const std::vector<std::string>& sweptKeys, bool severalPatterns = false);

// Appends one row: `prefix` (a sweep's values, each followed by a comma), the
// columns of `row` and a line break.
void AppendRunsFileRow(std::string& out, std::string_view prefix, const RunsFileRow& row,
                       bool severalPatterns = false);

}  // namespace kelvane
