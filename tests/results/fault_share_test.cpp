// The closing warning about faulted runs: it appears only above a tenth of the
// runs, and its share is rounded as a person would read it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "results/fault_share.h"

namespace kelvane {
namespace {

struct ShareCase {
    const char* label;
    std::uint64_t faulted;
    std::uint64_t runs;
    // The warning up to its reason; empty for none.
    std::string says;
};

TEST(FaultShareWarning, AppearsOnlyAboveATenthOfTheRuns) {
    const ShareCase cases[] = {
        {"", 0, 10, ""},
        {"", 1, 10, ""},  // exactly a tenth
        {"", 100, 1000, ""},
        {"", 0, 0, ""},
        {"", 2, 10, "2 of 10 runs stopped on a floating-point fault (20%)"},
        {"", 101, 1000, "101 of 1000 runs stopped on a floating-point fault (10%)"},
        {"", 17, 20, "17 of 20 runs stopped on a floating-point fault (85%)"},
        {"", 1, 3, "1 of 3 runs stopped on a floating-point fault (33%)"},
        {"", 2, 3, "2 of 3 runs stopped on a floating-point fault (67%)"},
        {"", 1, 8, "1 of 8 runs stopped on a floating-point fault (13%)"},  // 12.5 rounds up
        {"", 1, 1, "1 of 1 run stopped on a floating-point fault (100%)"},
        {"learning.rate=0.5", 3, 4,
         "learning.rate=0.5: 3 of 4 runs stopped on a floating-point fault (75%)"},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.faulted) + " of " + std::to_string(c.runs));
        const std::optional<std::string> warning = FaultShareWarning(c.label, c.faulted, c.runs);
        if (c.says.empty()) {
            EXPECT_FALSE(warning) << *warning;
            continue;
        }
        ASSERT_TRUE(warning);
        EXPECT_EQ(*warning, c.says +
                                "; long schedules and some settings overflow: see "
                                "docs/model.md#runs-that-stop");
    }
}

}  // namespace
}  // namespace kelvane
