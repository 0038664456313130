// The progress line: runs done, rate and time left.

#include <gtest/gtest.h>

#include "batch/progress_bar.h"

namespace kelvane {
namespace {

// Checks the text of the progress line against a table of finished runs, total runs and elapsed
// seconds, with one expected line per row.
struct ProgressCase {
    std::uint64_t done;
    std::uint64_t total;
    double seconds;
    const char* line;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.done << "_of_" << c.total; }

class ProgressLineTable : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressLineTable, ReadsAsExpected) {
    const ProgressCase& c = GetParam();
    EXPECT_EQ(ProgressLine(c.done, c.total, c.seconds), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProgressLineTable,
    ::testing::Values(
        // Nothing done yet: no rate to tell.
        ProgressCase{0, 100, 0.0, "[........................] 0/100 runs"},
        ProgressCase{25, 100, 10.0,
                     "[######..................] 25/100 runs  2.5 runs/s  0:30 left"},
        ProgressCase{340, 1000, 10.0,
                     "[########................] 340/1000 runs  34.0 runs/s  0:19 left"},
        ProgressCase{1, 1000000, 0.05,
                     "[........................] 1/1000000 runs  20.0 runs/s  13:53:20 left"},
        ProgressCase{100, 100, 4.0,
                     "[########################] 100/100 runs  25.0 runs/s  0:00 left"}));

}  // namespace
}  // namespace kelvane
