/*
 * Defines the columns of the runs file as tables of paired write and read functions and builds the
 * header and the rows by walking them. One flag picks the table, with or without the pattern
 * column, and the header, the rows and the reader must all be given the same flag to agree. The
 * read functions judge a single field only; whether the rows follow each other properly is checked
 * by RunsFileReader.
 */
#include "results/runs_file_format.h"

#include <array>
#include <optional>

#include "experiment/number_reading.h"
#include "results/csv.h"
#include "results/number_text.h"

namespace kelvane {

namespace {

// Only the exact text this program writes (number_reading.h); `value` is
// left alone when the field is no number.
template <typename Number>
bool ReadInto(const std::string& text, Number& value) {
    const std::optional<Number> read = ReadNumber<Number>(text);
    if (read)
        value = *read;
    return read.has_value();
}

// The order of the entries is the order in the file. kSeveralPatternColumns copies them by index,
// so an entry added or moved here has to be placed there as well.
const std::array<RunsFileColumn, 6> kOnePatternColumns = {{
    {"run", "the run's position in its batch, from 1",
     [](std::string& out, const RunsFileRow& row) { AppendInteger(out, row.run); },
     [](const std::string& field, RunsFileRow& row) {
         return ReadInto(field, row.run);
     }},
    {"seed", "the seed the run's preparation drew",
     [](std::string& out, const RunsFileRow& row) { AppendInteger(out, row.seed); },
     [](const std::string& field, RunsFileRow& row) {
         return ReadInto(field, row.seed);
     }},
    {"attempts",
     "the networks the preparation drew; empty when a fault struck before one was accepted",
     [](std::string& out, const RunsFileRow& row) {
         if (row.attempts > 0)
             AppendInteger(out, static_cast<std::uint64_t>(row.attempts));
     },
     [](const std::string& field, RunsFileRow& row) {
         // Set first so that an empty field, the written form of 0, reads back as 0.
         row.attempts = 0;
         // Attempts are written when there were some, so never below 1.
         return field.empty() || (ReadInto(field, row.attempts) && row.attempts >= 1);
     }},
    {"block", "0 for the preparation, b for the block after which the score was taken",
     [](std::string& out, const RunsFileRow& row) {
         // The cast relies on a block of 0 or more; -1 would turn into a huge unsigned number.
         AppendInteger(out, static_cast<std::uint64_t>(row.block));
     },
     [](const std::string& field, RunsFileRow& row) {
         return ReadInto(field, row.block);
     }},
    {"score", "the score, with 17 significant digits; empty where the run ended early",
     [](std::string& out, const RunsFileRow& row) {
         if (row.score)
             AppendDouble(out, *row.score);
     },
     [](const std::string& field, RunsFileRow& row) {
         // An empty score passes here whatever the status says; RunsFileReader refuses it in a row
         // marked ok.
         row.score.reset();
         if (field.empty())
             return true;
         row.score = ReadNumber<double>(field);
         return row.score.has_value();
     }},
    {"status", "'ok', or how the run ended in this block",
     [](std::string& out, const RunsFileRow& row) { AppendCsvField(out, row.status); },
     [](const std::string& field, RunsFileRow& row) {
         // Any text passes, since the known endings are told apart in RunsFileReader::next.
         row.status = field;
         return true;
     }},
}};

// Has to stand above kSeveralPatternColumns: objects in one source file are initialised in order
// of definition, and that table copies this one.
const RunsFileColumn kPatternColumn = {
    "pattern", "the name of the pattern the score is of (experiments of several patterns)",
    [](std::string& out, const RunsFileRow& row) { AppendCsvField(out, row.pattern); },
    [](const std::string& field, RunsFileRow& row) {
        row.pattern = field;
        return !field.empty();
    }};

// The same columns with `pattern` after `block`.
const std::array<RunsFileColumn, 7> kSeveralPatternColumns = {
    kOnePatternColumns[0], kOnePatternColumns[1], kOnePatternColumns[2], kOnePatternColumns[3],
    kPatternColumn,        kOnePatternColumns[4], kOnePatternColumns[5]};

}  // namespace

// The spans view tables that live as long as the program, so callers may keep them.
std::span<const RunsFileColumn> RunsFileColumns(bool severalPatterns) {
    if (severalPatterns)
        return kSeveralPatternColumns;
    return kOnePatternColumns;
}

std::string RunsFileColumnList(bool severalPatterns) {
    std::string list;
    for (const RunsFileColumn& column : RunsFileColumns(severalPatterns)) {
        if (!list.empty())
            list += ',';
        list += column.name;
    }
    return list;
}

// Swept keys "a" and "b" give "a,b,run,seed,..." and a line break. Keys go in unquoted and
// RunsFileReader counts columns by commas, so a key must not contain one.
std::string RunRowsHeader(const std::vector<std::string>& sweptKeys, bool severalPatterns) {
    std::string header;
    for (const std::string& key : sweptKeys)
        header += key + ',';
    header += RunsFileColumnList(severalPatterns);
    return header += '\n';
}

void AppendRunsFileRow(std::string& out, std::string_view prefix, const RunsFileRow& row,
                       bool severalPatterns) {
    out += prefix;
    // A flag is needed because `out` may already hold the prefix and earlier rows, so its being
    // empty cannot mark the first column.
    bool first = true;
    for (const RunsFileColumn& column : RunsFileColumns(severalPatterns)) {
        if (!first)
            out += ',';
        first = false;
        column.write(out, row);
    }
    out += '\n';
}

}  // namespace kelvane
