/*
 * Checks that runs accepted from an input survive being written and read again. The bytes go to
 * runs.csv and are read into runs, which are written as text, read back from written.csv and
 * written once more, all with the one header taken from the input. A refusal is a valid outcome of
 * the first reading but a failure in the second. Only RunsFileError is caught, so other exceptions
 * reach the caller.
 */
#include "fuzz/runs_file_property.h"

#include <bit>
#include <optional>
#include <vector>

#include "fuzz/reader_fuzzing.h"
#include "results/csv.h"
#include "results/run_rows.h"
#include "results/runs_file_format.h"
#include "results/runs_file_reader.h"

namespace kelvane::fuzz {

namespace {

using Runs = std::vector<RunsFileReader::Run>;

// The header a merge would expect of this file.
std::string ExpectedHeader(std::string_view text) {
    std::string header = RunRowsHeader({});
    const std::string_view columns = std::string_view(header).substr(0, header.size() - 1);
    const std::string_view first = text.substr(0, text.find('\n'));
    // If the columns were "a,b", the line "k,a,b" would match and "ka,b" would not. Equality is
    // tested first, so the index before the columns exists when the comma is looked up.
    if (first == columns ||
        (first.ends_with(columns) && first[first.size() - columns.size() - 1] == ','))
        return std::string(first) + '\n';
    return header;
}

Runs ReadRuns(const std::filesystem::path& file, const std::string& header) {
    RunsFileReader reader(file.string(), header);
    Runs runs;
    while (std::optional<RunsFileReader::Run> run = reader.next())
        runs.push_back(std::move(*run));
    return runs;
}

std::string Write(const std::string& header, const Runs& runs) {
    std::string text = header;
    for (const RunsFileReader::Run& run : runs) {
        // Each value is followed by a comma, the last one too, so the row's own columns can come
        // straight after; without swept values the prefix stays empty.
        std::string prefix;
        for (const std::string& value : run.values) {
            AppendCsvField(prefix, value);
            prefix += ',';
        }
        AppendRunRows(text, run.record, prefix);
    }
    return text;
}

bool SameRecord(const RunRecord& a, const RunRecord& b) {
    // The score counts must match before the loop below may index both lists.
    if (a.run != b.run || a.condition != b.condition || a.seed != b.seed ||
        a.attempts != b.attempts || a.scoredBlocks != b.scoredBlocks || a.fault != b.fault ||
        a.preparationFailed != b.preparationFailed || a.scores.size() != b.scores.size())
        return false;
    // Bit for bit: a merge must give the very doubles its shards computed.
    for (std::size_t i = 0; i < a.scores.size(); ++i)
        if (std::bit_cast<std::uint64_t>(a.scores[i]) != std::bit_cast<std::uint64_t>(b.scores[i]))
            return false;
    return true;
}

bool SameRuns(const Runs& a, const Runs& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].values != b[i].values || !SameRecord(a[i].record, b[i].record))
            return false;
    return true;
}

}  // namespace

std::string CheckRunsFileProperty(std::span<const std::uint8_t> data) {
    const std::string_view input = InputText(data);
    const std::string header = ExpectedHeader(input);
    const std::filesystem::path file = ScratchFolder() / "runs.csv";
    WriteScratchFile(file, input);

    Runs runs;
    try {
        runs = ReadRuns(file, header);
    } catch (const RunsFileError& refusal) {
        // Empty for a well-formed message, so a proper refusal satisfies the property.
        return RefusalProblem(refusal);
    }

    const std::string text = Write(header, runs);
    const std::filesystem::path written = ScratchFolder() / "written.csv";
    WriteScratchFile(written, text);
    Runs again;
    try {
        again = ReadRuns(written, header);
    } catch (const RunsFileError& refusal) {
        return "the accepted runs were written as text that is refused: " +
               std::string(refusal.what()) + "\n" + text;
    }
    if (!SameRuns(runs, again))
        return "the accepted runs were written as text that reads as other runs:\n" + text;
    // Compared with the first written text, not with the input, which may spell the same runs
    // differently.
    if (const std::string twice = Write(header, again); twice != text)
        return "the runs read back are written as other text:\n" + text + "\n---\n" + twice;
    return {};
}

}  // namespace kelvane::fuzz
