#include "results/run_rows.h"

#include "results/number_text.h"

namespace kelvane {

namespace {

void AppendRowStart(std::string& out, std::string_view prefix, const RunRecord& record, int block) {
    out += prefix;
    AppendInteger(out, record.run);
    out += ',';
    AppendInteger(out, record.seed);
    out += ',';
    if (record.attempts > 0)
        AppendInteger(out, static_cast<std::uint64_t>(record.attempts));
    out += ',';
    AppendInteger(out, static_cast<std::uint64_t>(block));
    out += ',';
}

}  // namespace

std::string RunRowsHeader(const std::vector<std::string>& sweptKeys) {
    std::string header;
    for (const std::string& key : sweptKeys)
        header += key + ',';
    return header += kRunRowsHeader;
}

void AppendRunRows(std::string& out, const RunRecord& record, std::string_view prefix) {
    for (int block = 0; block < record.scoredBlocks; ++block) {
        AppendRowStart(out, prefix, record, block);
        AppendDouble(out, record.scores[block]);
        out += ",ok\n";
    }
    if (!record.completed()) {
        AppendRowStart(out, prefix, record, record.scoredBlocks);
        out += ',';
        out += record.status();
        out += '\n';
    }
}

}  // namespace kelvane
