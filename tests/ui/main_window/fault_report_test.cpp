// The line that names a fault: its kind, the block or the preparation, the seed.

#include <gtest/gtest.h>

#include "ui/main_window/fault_report.h"

namespace kelvane {
namespace {

TEST(FaultReport, NamesTheFaultWhereItStruckAndTheSeed) {
    struct Case {
        FaultKind kind;
        int block;
        std::uint32_t seed;
        const char* line;
    };
    // Block 0 stands for the preparation, before the first block. The seed 4294967295 is the
    // largest 32-bit unsigned value and would print as -1 if it passed through a signed type.
    const Case cases[] = {
        {FaultKind::Overflow, 1, 367, "Floating point overflow in block 1 (seed 367)"},
        {FaultKind::DivisionByZero, 0, 4294967295u,
         "Floating point division by zero while preparing the network (seed 4294967295)"},
        {FaultKind::InvalidOperation, 57, 0,
         "Invalid floating point operation in block 57 (seed 0)"},
    };
    for (const Case& c : cases) {
        for (const bool defaultExperiment : {true, false}) {
            const FaultReport report = DescribeFault(c.kind, c.block, c.seed, defaultExperiment);
            EXPECT_EQ(report.line, c.line);
            // The two extra characters are the line breaks after the line, so this holds the box
            // text to opening with the line and then a blank one.
            EXPECT_EQ(report.boxText().substr(0, report.line.size() + 2), report.line + "\n\n");
            EXPECT_NE(report.explanation.find("--seed " + std::to_string(c.seed)),
                      std::string::npos);
            // The rate is known for the default experiment only.
            EXPECT_EQ(report.explanation.find("1 run in 100") != std::string::npos,
                      defaultExperiment);
            // Exactly one of the two hints appears: the rate for the default experiment, the
            // pointer to the document for any other.
            EXPECT_EQ(report.explanation.find("docs/model.md#runs-that-stop") != std::string::npos,
                      !defaultExperiment);
        }
    }
}

}  // namespace
}  // namespace kelvane
