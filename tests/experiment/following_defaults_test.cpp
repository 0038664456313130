// Keys whose default depends on another key: left unwritten they follow that key,
// so that a default never refuses a value the user wrote; written, they are
// checked against it as before. The same through a file, --set and typed values,
// and an experiment written out reads back as the one that ran.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/parameter_values.h"

namespace kelvane {
namespace {

// The four keys that follow others, as ParameterText shows them.
struct Followers {
    std::string blankedUnits;
    std::string targetPresentations;
    std::string targetBlocks;
    std::string chartFrom;
    friend bool operator==(const Followers&, const Followers&) = default;
};

Followers FollowersOf(const Experiment& e) {
    return {ParameterText(e, "test.blanked_units"),
            ParameterText(e, "schedule.target_presentations"),
            ParameterText(e, "schedule.target_blocks"), ParameterText(e, "display.chart_from")};
}

void PrintTo(const Followers& f, std::ostream* out) {
    *out << "blanked " << f.blankedUnits << ", target presentations " << f.targetPresentations
         << ", target blocks \"" << f.targetBlocks << "\", chart from " << f.chartFrom;
}

const Followers kDefaults{"5", "10", "26-30, 56-57", "26"};

struct FileCase {
    const char* what;
    std::string toml;
    // The whole message; empty: the experiment is valid and has `followers`.
    std::string message;
    Followers followers;
};

TEST(FollowingDefaults, InAFileTheUnwrittenFollowAndTheWrittenAreChecked) {
    const std::vector<FileCase> cases = {
        {"nothing written", "", "", kDefaults},
        {"the default's own blocks", "[schedule]\nblocks = 57\n", "", kDefaults},
        {"more blocks", "[schedule]\nblocks = 80\n", "", kDefaults},
        {"12 blocks alone", "[schedule]\nblocks = 12\n", "", {"5", "10", "", "1"}},
        {"28 blocks keep the target blocks they have", "[schedule]\nblocks = 28\n", "",
         {"5", "10", "26-28", "26"}},
        {"26 blocks", "[schedule]\nblocks = 26\n", "", {"5", "10", "26", "26"}},
        {"25 blocks", "[schedule]\nblocks = 25\n", "", {"5", "10", "", "1"}},
        {"56 blocks", "[schedule]\nblocks = 56\n", "", {"5", "10", "26-30, 56", "26"}},
        {"one block", "[schedule]\nblocks = 1\n", "", {"5", "10", "", "1"}},
        {"4 units", "[network]\nunits = 4\n", "", {"3", "10", "26-30, 56-57", "26"}},
        {"6 units", "[network]\nunits = 6\n", "", kDefaults},
        {"5 presentations", "[schedule]\npresentations = 5\n", "",
         {"5", "5", "26-30, 56-57", "26"}},
        {"written values stay", "[schedule]\nblocks = 12\ntarget_blocks = \"3-4\"\n[display]\n"
                                "chart_from = 5\n",
         "", {"5", "10", "3-4", "5"}},
        {"the key written before the one it follows",
         "[display]\nchart_from = 70\n[schedule]\nblocks = 80\n", "",
         {"5", "10", "26-30, 56-57", "70"}},
        {"chart_from written beyond the blocks", "[schedule]\nblocks = 12\n[display]\n"
                                                 "chart_from = 26\n",
         "x.toml:4:14: display.chart_from must be an integer from 1 to schedule.blocks (12); "
         "found 26",
         {}},
        {"target_blocks written beyond the blocks",
         "[schedule]\nblocks = 12\ntarget_blocks = \"26-30, 56-57\"\n",
         "x.toml:3:17: schedule.target_blocks must lie within 1..schedule.blocks (12); found "
         "\"26-30, 56-57\" (block 26 is beyond 12)",
         {}},
        {"blanked_units written beyond the units", "[network]\nunits = 4\n[test]\n"
                                                   "blanked_units = 5\n",
         "x.toml:4:17: test.blanked_units must be an integer from 3 to network.units - 1 (3); "
         "found 5",
         {}},
        {"target_presentations written beyond the presentations",
         "[schedule]\npresentations = 5\ntarget_presentations = 10\n",
         "x.toml:3:24: schedule.target_presentations must be an integer from 0 to "
         "schedule.presentations (5); found 10",
         {}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ":\n" + c.toml);
        try {
            const Experiment e = ParseExperiment(c.toml, "x.toml", ".");
            EXPECT_EQ(c.message, "");
            EXPECT_EQ(FollowersOf(e), c.followers);
        } catch (const ExperimentError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// --set (and a sweep, which sets its keys the same way) after a file: the
// unwritten keys follow the last value, whatever came before.
TEST(FollowingDefaults, FollowTheLastValueOfTheKeyTheyFollow) {
    Experiment e = ParseExperiment("[schedule]\nblocks = 12\n", "x.toml", ".");
    SetParameter(e, "schedule.blocks", "80");
    EXPECT_NO_THROW(ValidateExperiment(e, "--set"));
    EXPECT_EQ(FollowersOf(e), kDefaults);
    Experiment expected;
    expected.parameters.schedule.blocks = 80;
    EXPECT_EQ(e, expected);

    SetParameterValue(e, "schedule.blocks", std::int64_t{20});
    EXPECT_NO_THROW(ValidateExperiment(e, ""));
    EXPECT_EQ(FollowersOf(e), (Followers{"5", "10", "", "1"}));

    // Written with --set, a value is the user's: checked, never moved.
    SetParameter(e, "display.chart_from", "30");
    EXPECT_THROW(ValidateExperiment(e, "--set"), ExperimentError);
    SetParameter(e, "schedule.blocks", "40");
    EXPECT_NO_THROW(ValidateExperiment(e, "--set"));
    EXPECT_EQ(FollowersOf(e), (Followers{"5", "10", "26-30", "30"}));
}

// A value set directly on the record is a plain value: it follows nothing and is
// checked like a written one.
TEST(FollowingDefaults, FieldsSetDirectlyAreCheckedAsTheyStand) {
    Experiment e;
    e.parameters.schedule.blocks = 12;
    EXPECT_THROW(ValidateExperiment(e, ""), ExperimentError);
}

// A manifest holds the experiment written out: it must name the values that
// ran, so that reading it back, and changing the key they followed, repeats them.
TEST(FollowingDefaults, WrittenOutTheyAreTheValuesThatRan) {
    const Experiment ran = ParseExperiment("[schedule]\nblocks = 12\n", "x.toml", ".");
    const std::string toml = ExperimentToToml(ran);
    EXPECT_NE(toml.find("target_blocks = \"\"\n"), std::string::npos) << toml;
    EXPECT_NE(toml.find("chart_from = 1\n"), std::string::npos) << toml;
    Experiment back = ParseExperiment(toml, "manifest", ".");
    EXPECT_EQ(back, ran);
    // Read back, every key is written: a later --set no longer moves them.
    SetParameter(back, "schedule.blocks", "57");
    EXPECT_EQ(FollowersOf(back), (Followers{"5", "10", "", "1"}));
}

}  // namespace
}  // namespace kelvane
