/*
 * Builds the text of a summary from two constant column tables, one for a single pattern and one
 * for several. The header and the rows both walk the table that severalPatterns selects, so names
 * and fields stay in the same order as long as both get the same flag. A row passes through each
 * column's value function, and the column's kind then decides how the result is spelled.
 */
#include "results/summary_file_format.h"

#include <array>

#include "results/csv.h"
#include "results/number_text.h"

namespace kelvane {

namespace {

// A column's field as its kind writes it: whole numbers in decimal, flags as
// 1 or 0, doubles with 17 significant digits, an empty field where there is
// no value.
void AppendField(std::string& out, const SummaryFileColumn& column, const BlockStatistics& row) {
    // Names are handled before the lookup below, since their value function returns nothing and
    // the field would come out empty.
    if (column.kind == SummaryValueKind::Name) {
        AppendCsvField(out, row.pattern);
        return;
    }
    const std::optional<double> value = column.value(row);
    // The caller has already written the comma before this field, so returning without text keeps
    // the later columns in place.
    if (!value)
        return;
    switch (column.kind) {
    case SummaryValueKind::Integer:
        AppendInteger(out, static_cast<std::uint64_t>(*value));
        break;
    case SummaryValueKind::Flag:
        out += *value != 0.0 ? '1' : '0';
        break;
    case SummaryValueKind::Real:
        AppendDouble(out, *value);
        break;
    case SummaryValueKind::Name:
        break;
    }
}

using Value = std::optional<double>;

// The table for several patterns copies these entries by index, so inserting or moving one here
// changes what it picks. The statistics from the mean on are optional in the row already, and a
// missing one passes straight through to an empty field.
const std::array<SummaryFileColumn, 8> kOnePatternColumns = {{
    {"block", "0 for the preparation, b for the scores taken after block b",
     SummaryValueKind::Integer, [](const BlockStatistics& row) -> Value { return row.block; }},
    {"target", "1 where the target was shown in the block, else 0", SummaryValueKind::Flag,
     [](const BlockStatistics& row) -> Value { return row.target ? 1.0 : 0.0; }},
    {"n", "the runs that completed the block", SummaryValueKind::Integer,
     [](const BlockStatistics& row) -> Value { return static_cast<double>(row.n); }},
    {"mean", "the mean score", SummaryValueKind::Real,
     [](const BlockStatistics& row) { return row.mean; }},
    {"sd", "the standard deviation, dividing by n - 1", SummaryValueKind::Real,
     [](const BlockStatistics& row) { return row.sd; }},
    {"sem", "the standard error of the mean, sd / sqrt(n)", SummaryValueKind::Real,
     [](const BlockStatistics& row) { return row.sem; }},
    {"ci95_low", "the lower end of the mean's 95% interval (Student's t)",
     SummaryValueKind::Real, [](const BlockStatistics& row) { return row.ciLow; }},
    {"ci95_high", "the upper end of the mean's 95% interval (Student's t)",
     SummaryValueKind::Real, [](const BlockStatistics& row) { return row.ciHigh; }},
}};

// Gives the name column a function to call, so code that reads the value of every column needs no
// test for a null pointer.
Value NoValue(const BlockStatistics& /*row*/) { return std::nullopt; }

// The same with the pattern's name after `block`, and `target` named for what
// it says of any pattern.
const std::array<SummaryFileColumn, 9> kSeveralPatternColumns = {{
    kOnePatternColumns[0],
    {"pattern", "the name of the pattern the row is of", SummaryValueKind::Name, NoValue},
    {"shown", "1 where the block showed the row's pattern, else 0", SummaryValueKind::Flag,
     kOnePatternColumns[1].value},
    kOnePatternColumns[2],
    kOnePatternColumns[3],
    kOnePatternColumns[4],
    kOnePatternColumns[5],
    kOnePatternColumns[6],
    kOnePatternColumns[7],
}};

}  // namespace

// The span refers to constant tables of static storage, so it stays valid after the call.
std::span<const SummaryFileColumn> SummaryFileColumns(bool severalPatterns) {
    if (severalPatterns)
        return kSeveralPatternColumns;
    return kOnePatternColumns;
}

std::string SummaryFileColumnList(bool severalPatterns) {
    std::string list;
    for (const SummaryFileColumn& column : SummaryFileColumns(severalPatterns)) {
        if (!list.empty())
            list += ',';
        list += column.name;
    }
    return list;
}

std::string SummaryHeader(const std::vector<std::string>& sweptKeys, bool severalPatterns) {
    std::string header;
    for (const std::string& key : sweptKeys)
        header += key + ',';
    header += SummaryFileColumnList(severalPatterns);
    return header += '\n';
}

std::string SummaryCsv(const std::vector<BlockStatistics>& rows, bool severalPatterns) {
    std::string out = SummaryHeader({}, severalPatterns);
    AppendSummaryRows(out, rows, {}, severalPatterns);
    return out;
}

void AppendSummaryRows(std::string& out, const std::vector<BlockStatistics>& rows,
                       std::string_view prefix, bool severalPatterns) {
    for (const BlockStatistics& row : rows) {
        // Nothing is put between the prefix and the first field, so a prefix that isn't empty must
        // end in its own comma.
        out += prefix;
        bool first = true;
        for (const SummaryFileColumn& column : SummaryFileColumns(severalPatterns)) {
            if (!first)
                out += ',';
            first = false;
            AppendField(out, column, row);
        }
        out += '\n';
    }
}

}  // namespace kelvane
