#pragma once
// Reads a runs file back into the records of its runs, as a merge of shards
// needs them: every score is written with 17 significant digits, so it reads
// back to the very double that was computed.

#include <cstddef>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "results/run_record.h"
#include "results/runs_file_format.h"

namespace kelvane {

class RunsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RunsFileReader {
public:
    // Opens the file and checks its header, which must be `header`. Throws
    // RunsFileError. With several `patternNames` (the experiment's, in
    // declaration order) the file has a row per block and pattern, in that order.
    RunsFileReader(const std::string& path, const std::string& header,
                   std::vector<std::string> patternNames = {});

    // The next run's record and the values of its swept keys (as the file
    // writes them), or nothing at the end of the file. Throws RunsFileError for
    // a row that is not one this program writes.
    struct Run {
        RunRecord record;
        std::vector<std::string> values;
    };
    std::optional<Run> next();

private:
    struct Row {
        std::vector<std::string> values;
        RunsFileRow fields;
    };
    bool readRow();
    Row parse(const std::string& line) const;
    [[noreturn]] void fail(const std::string& problem) const;

    std::string path_;
    std::ifstream in_;
    std::vector<std::string> patternNames_;
    bool severalPatterns_ = false;
    std::size_t keys_ = 0;
    std::size_t line_ = 1;
    bool started_ = false;
    std::optional<Row> pending_;
};

}  // namespace kelvane
