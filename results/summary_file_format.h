#pragma once
// The summary file: one row per block (per condition and block in a sweep),
// under a header that names a column for each swept key and then the columns
// below. Each column is defined once, in one table: its name, what it holds
// and its value in a block's statistics. The header, the writer, the column
// list of kelvane-batch's help and Python's arrays of the summary are made
// from that table, so adding a column is one entry here and the code that
// computes its value (block_summary.h).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/block_summary.h"

namespace kelvane {

// What a column holds, which says how it is written (whole numbers in
// decimal, flags as 1 or 0, doubles with 17 significant digits) and of which
// type Python's array of it is.
// A name (the pattern column) is written as a CSV field and has no number.
enum class SummaryValueKind { Integer, Flag, Real, Name };

struct SummaryFileColumn {
    std::string_view name;
    // What the column holds, in a line.
    std::string_view help;
    SummaryValueKind kind;
    // The column's value in `row`: exact for whole numbers and flags too
    // (blocks and runs are far below 2^53); nothing where the block had too
    // few runs, which leaves the field empty.
    std::optional<double> (*value)(const BlockStatistics& row);
};

// The columns, in the order of the file. An experiment of several patterns
// has a row per block and pattern: a `pattern` column after `block`, and
// `shown` (whether the block showed the row's pattern) in place of `target`.
std::span<const SummaryFileColumn> SummaryFileColumns(bool severalPatterns = false);

// The names of the columns, separated by commas: "block,target,...".
std::string SummaryFileColumnList(bool severalPatterns = false);

// The header of a summary: a column for each swept key (none outside a sweep),
// then the columns of the table, and a line break.
std::string SummaryHeader(const std::vector<std::string>& sweptKeys, bool severalPatterns = false);

// The summary file of one condition: the header and one row per block (and
// pattern), nothing else.
std::string SummaryCsv(const std::vector<BlockStatistics>& rows, bool severalPatterns = false);

// Appends one row per block (and pattern), each starting with `prefix` (a
// sweep's values of the condition, each followed by a comma).
void AppendSummaryRows(std::string& out, const std::vector<BlockStatistics>& rows,
                       std::string_view prefix, bool severalPatterns = false);

}  // namespace kelvane
