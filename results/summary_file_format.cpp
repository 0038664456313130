#include "results/summary_file_format.h"

#include <array>
#include <optional>

#include "results/number_text.h"

namespace kelvane {

namespace {

void AppendOptional(std::string& out, const std::optional<double>& value) {
    if (value)
        AppendDouble(out, *value);
}

const std::array<SummaryFileColumn, 8> kColumns = {{
    {"block", "0 for the preparation, b for the scores taken after block b",
     [](std::string& out, const BlockStatistics& row) {
         AppendInteger(out, static_cast<std::uint64_t>(row.block));
     }},
    {"target", "1 where the target was shown in the block, else 0",
     [](std::string& out, const BlockStatistics& row) { out += row.target ? '1' : '0'; }},
    {"n", "the runs that completed the block",
     [](std::string& out, const BlockStatistics& row) { AppendInteger(out, row.n); }},
    {"mean", "the mean score",
     [](std::string& out, const BlockStatistics& row) { AppendOptional(out, row.mean); }},
    {"sd", "the standard deviation, dividing by n - 1",
     [](std::string& out, const BlockStatistics& row) { AppendOptional(out, row.sd); }},
    {"sem", "the standard error of the mean, sd / sqrt(n)",
     [](std::string& out, const BlockStatistics& row) { AppendOptional(out, row.sem); }},
    {"ci95_low", "the lower end of the mean's 95% interval (Student's t)",
     [](std::string& out, const BlockStatistics& row) { AppendOptional(out, row.ciLow); }},
    {"ci95_high", "the upper end of the mean's 95% interval (Student's t)",
     [](std::string& out, const BlockStatistics& row) { AppendOptional(out, row.ciHigh); }},
}};

}  // namespace

std::span<const SummaryFileColumn> SummaryFileColumns() { return kColumns; }

std::string SummaryFileColumnList() {
    std::string list;
    for (const SummaryFileColumn& column : kColumns) {
        if (!list.empty())
            list += ',';
        list += column.name;
    }
    return list;
}

std::string SummaryHeader(const std::vector<std::string>& sweptKeys) {
    std::string header;
    for (const std::string& key : sweptKeys)
        header += key + ',';
    header += SummaryFileColumnList();
    return header += '\n';
}

std::string SummaryCsv(const std::vector<BlockStatistics>& rows) {
    std::string out = SummaryHeader({});
    AppendSummaryRows(out, rows, {});
    return out;
}

void AppendSummaryRows(std::string& out, const std::vector<BlockStatistics>& rows,
                       std::string_view prefix) {
    for (const BlockStatistics& row : rows) {
        out += prefix;
        bool first = true;
        for (const SummaryFileColumn& column : kColumns) {
            if (!first)
                out += ',';
            first = false;
            column.write(out, row);
        }
        out += '\n';
    }
}

}  // namespace kelvane
