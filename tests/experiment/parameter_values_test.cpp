// Setting and reading parameters by key (--set and typed values), the checks
// across keys once all are set, and the table that names them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "experiment/experiment_error.h"
#include "experiment/parameter_table.h"
#include "experiment/parameter_values.h"
#include "tests/experiment/temp_folder.h"

namespace kelvane {
namespace {

// Runs `set` and gives the message of the ExperimentError it throws, or "" if it throws nothing.
// Exceptions of other types pass through and fail the test.
template <typename Set>
std::string MessageOf(Set set) {
    try {
        set();
    } catch (const ExperimentError& error) {
        return error.what();
    }
    return "";
}

TEST(SetParameter, ReadsTheTextOfEachType) {
    Experiment e;
    SetParameter(e, "settling.cycles", "75");
    SetParameter(e, "learning.rate", "1e-3");
    // Blanks around a number are dropped, while those around a name, below, belong to the name.
    SetParameter(e, "settling.rate", " 2 ");
    SetParameter(e, "preparation.threshold", "-0.25");
    SetParameter(e, "name", "  Spaced, \"quoted\" name ");
    SetParameter(e, "schedule.target_blocks", "1-3,7");
    EXPECT_EQ(e.parameters.model.settlingCycles, 75);
    EXPECT_EQ(e.parameters.model.learningRate, 0.001);
    EXPECT_EQ(e.parameters.model.activationRate, 2.0);
    EXPECT_EQ(e.parameters.schedule.preparationThreshold, -0.25);
    EXPECT_EQ(e.name, "  Spaced, \"quoted\" name ");
    const std::vector<BlockRange> blocks{{1, 3}, {7, 7}};
    EXPECT_EQ(e.parameters.schedule.targetBlocks, blocks);
    // An empty text replaces the blocks set before with none.
    SetParameter(e, "schedule.target_blocks", "");
    EXPECT_TRUE(e.parameters.schedule.targetBlocks.empty());
}

TEST(SetParameter, ReadsAPatternFileRelativeToTheCurrentFolder) {
    TempFolder folder;
    folder.Write("sub/p.csv", RepeatedText(40, "-0.75, "));
    // The current folder belongs to the whole process, so it has to be put back before any check.
    // MessageOf turns a refused value into text, so the line that restores it is still reached,
    // and ASSERT_EQ, which leaves the test at once on failure, comes after it.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    Experiment e;
    const std::string message = MessageOf([&] { SetParameter(e, "target.pattern", "sub/p.csv"); });
    std::filesystem::current_path(previous);
    ASSERT_EQ(message, "");
    EXPECT_EQ(e.parameters.model.targetPattern, std::vector<double>(40, -0.75));
    EXPECT_EQ(e.targetPatternSource, "sub/p.csv");
    // A pattern read from a file is shown by the file's name, not by its 40 numbers.
    EXPECT_EQ(ParameterText(e, "target.pattern"), "sub/p.csv");

    // Clearing the pattern has to clear its source too, or the experiment would go on naming a
    // file whose numbers it no longer holds.
    SetParameter(e, "target.pattern", "");
    EXPECT_TRUE(e.parameters.model.drawsTarget());
    EXPECT_TRUE(e.targetPatternSource.empty());
}

TEST(SetParameter, RefusesBadTextNamingSetAndTheKey) {
    struct Case {
        const char* key;
        const char* text;
        const char* message;
    };
    // What was found is shown bare when it reads as a number, like 1.5, nan or 2049, and in quotes
    // when it does not, like "5x" or "0,03". "1e999" is in quotes because it is beyond the range
    // of a double. The carriage return in an unknown key is shown as the two characters \r, so it
    // cannot break up the message on a terminal.
    const Case cases[] = {
        {"settling.cycles", "0",
         "--set: settling.cycles must be an integer from 1 to 100000; found 0"},
        {"settling.cycles", "1.5",
         "--set: settling.cycles must be an integer from 1 to 100000; found 1.5"},
        {"settling.cycles", "ten",
         "--set: settling.cycles must be an integer from 1 to 100000; found \"ten\""},
        {"settling.cycles", "",
         "--set: settling.cycles must be an integer from 1 to 100000; found \"\""},
        {"settling.cycles", "5x",
         "--set: settling.cycles must be an integer from 1 to 100000; found \"5x\""},
        {"learning.rate", "nan", "--set: learning.rate must be a finite number >= 0; found nan"},
        {"learning.rate", "0,03",
         "--set: learning.rate must be a finite number >= 0; found \"0,03\""},
        {"learning.rate", "1e999",
         "--set: learning.rate must be a finite number >= 0; found \"1e999\""},
        {"network.units", "2049",
         "--set: network.units must be an integer from 4 to 2048; found 2049"},
        {"settling.cylces", "5",
         "--set: unknown key settling.cylces; did you mean settling.cycles?"},
        {"schedule.target_blocks", "30-26",
         "--set: schedule.target_blocks must be block numbers and ranges like \"26-30, 56-57\" (or "
         "\"\" for none); found \"30-26\" (30-26 runs backward)"},
        {"settling.cy\rcles", "5",
         "--set: unknown key settling.cy\\rcles; did you mean settling.cycles?"},
        // A name the shell passed in another encoding: no manifest could hold it.
        {"name", "caf\xE9", "--set: name must be UTF-8 text; found bytes that are not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        // A new experiment for each case lets the comparison with Experiment{} show that this one
        // refusal changed nothing.
        Experiment e;
        EXPECT_EQ(MessageOf([&] { SetParameter(e, c.key, c.text); }), c.message);
        EXPECT_EQ(e, Experiment{}) << "a refused value leaves the experiment as it was";
    }
}

TEST(SetParameterValue, ChecksTypedValuesLikeText) {
    Experiment e;
    SetParameterValue(e, "settling.rate", std::int64_t{2});
    EXPECT_EQ(e.parameters.model.activationRate, 2.0);
    SetParameterValue(e, "schedule.blocks", std::int64_t{80});
    EXPECT_EQ(e.parameters.schedule.blocks, 80);
    SetParameterValue(e, "target.pattern", std::vector<double>(40, 1.0));
    EXPECT_EQ(e.parameters.model.targetPattern, std::vector<double>(40, 1.0));
    SetParameterValue(e, "target.pattern", std::vector<double>{});
    EXPECT_TRUE(e.parameters.model.drawsTarget());

    // Messages for typed values start with the key itself, without the "--set: " that SetParameter
    // puts before it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(MessageOf([&] { SetParameterValue(e, "learning.rate", nan); }),
              "learning.rate must be a finite number >= 0; found nan");
    // The conversion goes one way: an integer is taken for a real key, as with settling.rate
    // above, but a real is refused for an integer key even when it is whole.
    EXPECT_EQ(MessageOf([&] { SetParameterValue(e, "settling.cycles", 50.0); }),
              "settling.cycles must be an integer from 1 to 100000; found 50.0");
    EXPECT_EQ(MessageOf([&] { SetParameterValue(e, "settling.cycles", std::vector<double>(3)); }),
              "settling.cycles must be an integer from 1 to 100000; found an array of 3 numbers");
    EXPECT_EQ(MessageOf([&] { SetParameterValue(e, "name", std::int64_t{1}); }),
              "name must be text; found 1");
    // Positions count from 1, so -1.25 is number 2. Having two numbers where 40 are needed is not
    // what is reported: the length depends on network.units and is left to ValidateExperiment.
    EXPECT_EQ(MessageOf([&] {
                  SetParameterValue(e, "target.pattern", std::vector<double>{0.5, -1.25});
              }),
              "target.pattern numbers must be finite and in [-1, 1]; found -1.25 (number 2)");
    EXPECT_EQ(MessageOf([&] { SetParameterValue(e, "blocks", std::int64_t{1}); }),
              "unknown key blocks; did you mean schedule.blocks?");
}

// Bounds given by another key wait until every value is set, in any order.
TEST(ValidateExperiment, ChecksAcrossKeysOnceAllAreSet) {
    Experiment e;
    // 70 and 60-70 lie beyond the default 57 blocks when they are set. Checking them at once would
    // refuse them, though they are right once schedule.blocks is 80.
    SetParameter(e, "display.chart_from", "70");
    SetParameter(e, "schedule.target_blocks", "60-70");
    SetParameter(e, "schedule.blocks", "80");
    EXPECT_NO_THROW(ValidateExperiment(e, "--set"));

    // With 65 blocks both keys are wrong, but one message is given at a time, chart_from first.
    // Once that is 65, the target blocks are reported, with 66 as the first block out of range.
    SetParameter(e, "schedule.blocks", "65");
    EXPECT_EQ(
        MessageOf([&] { ValidateExperiment(e, "--set"); }),
        "--set: display.chart_from must be an integer from 1 to schedule.blocks (65); found 70");
    SetParameter(e, "display.chart_from", "65");
    EXPECT_EQ(MessageOf([&] { ValidateExperiment(e, "--set"); }),
              "--set: schedule.target_blocks must lie within 1..schedule.blocks (65); found "
              "\"60-70\" (block 66 is beyond 65)");

    Experiment f;
    // With 40 units at most 39 can be blanked. SetParameter still takes 40, since network.units
    // could yet be raised. An empty second argument to ValidateExperiment leaves the message
    // without a prefix.
    SetParameter(f, "test.blanked_units", "40");
    EXPECT_EQ(MessageOf([&] { ValidateExperiment(f, ""); }),
              "test.blanked_units must be an integer from 3 to network.units - 1 (39); found 40");
    Experiment g;
    // All 12 numbers are within range, so setting them succeeds and the count is refused only by
    // the check across keys.
    SetParameterValue(g, "target.pattern", std::vector<double>(12, 0.0));
    EXPECT_EQ(MessageOf([&] { ValidateExperiment(g, "run.toml"); }),
              "run.toml: target.pattern must have network.units (40) numbers; found 12");
}

TEST(GetParameter, GivesEachValueInItsTypeAndText) {
    Experiment e;
    e.parameters.model.learningRate = 0.1 + 0.2;
    e.parameters.schedule.targetBlocks = {{5, 5}, {9, 12}};
    EXPECT_EQ(GetParameter(e, "settling.cycles"), ParameterValue{std::int64_t{50}});
    EXPECT_EQ(GetParameter(e, "learning.rate"), ParameterValue{0.1 + 0.2});
    // The text has all the digits needed to read back the same double; "0.3" would be a different
    // one.
    EXPECT_EQ(ParameterText(e, "learning.rate"), "0.30000000000000004");
    EXPECT_EQ(ParameterText(e, "schedule.target_blocks"), "5, 9-12");
    EXPECT_EQ(ParameterText(e, "name"), "Repeated exposure");
    // No source is set here, so the numbers themselves are shown, unlike a pattern read from a
    // file.
    e.parameters.model.targetPattern = {0.5, -0.25};
    EXPECT_EQ(ParameterText(e, "target.pattern"), "0.5, -0.25");
    // Reading an unknown key is refused in the same way as setting one.
    EXPECT_EQ(MessageOf([&] { GetParameter(e, "network.unit"); }),
              "unknown key network.unit; did you mean network.units?");
}

// The defaults shown by --help are those of a default experiment, so the table
// cannot drift from the parameter records.
TEST(ParameterTable, DefaultTextsAreTheRecordsDefaults) {
    for (const ParameterInfo& info : ExperimentParameters()) {
        SCOPED_TRACE(std::string(info.key));
        EXPECT_EQ(ParameterText(Experiment{}, info.key), info.defaultText);
        // The addresses are compared, so the search has to return this very entry: a key listed
        // twice in the table would fail for one of the two.
        EXPECT_EQ(FindParameter(info.key), &info);
        EXPECT_NE(ParameterHelp().find(std::string(info.key) + " (default: "), std::string::npos);
    }
    // The name of a table alone is not a key.
    EXPECT_EQ(FindParameter("settling"), nullptr);
}

TEST(ParameterTable, NearestKey) {
    // The slips are lost or swapped letters, capitals, and a missing table name. "cycles" lacks
    // the nine characters of "settling.", more edits than turning it into "name" takes, so
    // counting edits over whole keys would not be enough to find settling.cycles.
    const std::pair<const char*, const char*> cases[] = {
        {"setling.cycles", "settling.cycles"},
        {"LEARNING.RATE", "learning.rate"},
        {"cycles", "settling.cycles"},
        {"learning.rtae", "learning.rate"},
        {"targetblocks", "schedule.target_blocks"},
        {"network.unit", "network.units"},
        {"nmae", "name"},
    };
    for (const auto& [unknown, nearest] : cases)
        EXPECT_EQ(NearestParameterKey(unknown), nearest) << unknown;
}

}  // namespace
}  // namespace kelvane
