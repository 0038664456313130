// The experiment file's [[segment]], [[pattern]] and [[phase]] tables: what they
// read into, that writing an experiment out gives it back, and one placed line
// for every way they can be wrong.

#include <gtest/gtest.h>

#include <string>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/parameter_values.h"
#include "tests/experiment/temp_folder.h"

namespace kelvane {
namespace {

// Runs experiment texts through parsing, loading, setting and writing out, then checks the
// resulting parameters or the full text of the error. Parse names its inline text e.toml, which is
// why the expected messages start with that, and gives "." as the folder for files the text names.
// ParseMessage and SetMessage turn a refusal into a string, so tables of cases can be compared in
// a loop. Positions count from 1 in the text and in --set keys, but from 0 in the parsed vectors.
Experiment Parse(const std::string& text) { return ParseExperiment(text, "e.toml", "."); }

// An accepted text gives the empty string, so a case that should have been refused shows as a
// mismatch with its message and the loop goes on. Exceptions of other types pass through and fail
// the test.
std::string ParseMessage(const std::string& text) {
    try {
        Parse(text);
    } catch (const ExperimentError& error) {
        return error.what();
    }
    return "";
}

// Two lists sharing their A segments over 20 units.
const std::string kTwoLists = R"([network]
units = 20

[learning]
rule = "hebbian"
weight_decay = 0.001

[test]
measure = "settled"

[preparation]
patterns = ["AC1", "AB1"]

[[segment]]
name = "A1"
units = 10

[[segment]]
name = "B1"
units = 10

[[segment]]
name = "C1"
units = 10

[[pattern]]
name = "AB1"
parts = ["A1", "B1"]
blanked = "20, 11-19, 11"

[[pattern]]
name = "AC1"
parts = ["A1", "C1"]

[[pattern]]
name = "drawn"

[[phase]]
name = "Study AB"
blocks = 3
presentations = 8
show = ["AB1"]
times = 2

[[phase]]
blocks = 2
show = ["AC1", "drawn"]
)";

// AB1's blanked text "20, 11-19, 11" counts units from 1, so it reads into 10 to 19: shifted down
// by one, sorted, and with the second 11 dropped.
TEST(PatternTables, ReadIntoTheRunsParameters) {
    const Experiment e = Parse(kTwoLists);
    const ModelParameters& model = e.parameters.model;
    const ScheduleParameters& schedule = e.parameters.schedule;
    // The size checks are fatal because the lines below index into these vectors.
    ASSERT_EQ(model.segments.size(), 3u);
    ASSERT_EQ(model.patterns.size(), 3u);
    // Parts are held as indexes into model.segments, not as names: "A1" is 0 and "B1" is 1, in the
    // order the segments are declared.
    EXPECT_EQ(model.patterns[0].parts, (std::vector<int>{0, 1}));
    EXPECT_EQ(model.patterns[1].parts, (std::vector<int>{0, 2}));
    // The third pattern gives none of parts, values and file, which is what makes it a drawn one.
    EXPECT_TRUE(model.patterns[2].drawn());
    // A set: order and repeats do not matter.
    EXPECT_EQ(model.patterns[0].blanked, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_TRUE(model.patterns[1].blanked.empty());
    EXPECT_EQ(model.learningRule, LearningRule::hebbian);
    EXPECT_EQ(model.weightDecay, 0.001);
    EXPECT_EQ(model.testMeasure, TestMeasure::settled);
    // The order written in the file is kept: "AC1" is the second pattern and "AB1" the first,
    // giving 1 then 0.
    EXPECT_EQ(schedule.preparationPatterns, (std::vector<int>{1, 0}));
    ASSERT_EQ(schedule.phases.size(), 2u);
    EXPECT_EQ(schedule.phases[0].name, "Study AB");
    EXPECT_EQ(schedule.phases[0].presentations, 8);
    EXPECT_EQ(schedule.phases[0].times, 2);
    EXPECT_EQ(schedule.phases[1].show, (std::vector<int>{1, 2}));
    // schedule.blocks left out: the phases' sum.
    EXPECT_EQ(schedule.blocks, 5);
}

TEST(PatternTables, WrittenOutAndReadBackTheSame) {
    const Experiment e = Parse(kTwoLists);
    // Compares experiments rather than texts, so the written form may differ from kTwoLists in
    // layout as long as it reads back equal.
    EXPECT_EQ(Parse(ExperimentToToml(e)), e);
}

TEST(PatternTables, AnExperimentWithoutThemIsWrittenAsBefore) {
    const std::string text = ExperimentToToml(Experiment{});
    // "[[" stands for a header of any of the three tables. The plural in "patterns =" matters: the
    // default experiment does write a "pattern = []" line under [target], which a search for
    // "pattern =" would find.
    for (const char* absent : {"rule", "weight_decay", "measure", "[[", "patterns ="})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

TEST(PatternTables, GivenValuesAndAFile) {
    TempFolder folder;
    // Five lines of two numbers make the ten that network.units asks for, read row by row. The
    // file has to exist before the load, which is when the values are read.
    folder.Write("p.csv", RepeatedText(5, "0.5, -0.5\n"));
    // Write returns the path of e.toml, and "p.csv" is found beside it, not in the folder the test
    // runs in.
    const Experiment e = LoadExperiment(folder.Write("e.toml", R"([network]
units = 10

[[pattern]]
name = "given"
values = [1, -1, 0.5, -0.5, 0, 0.25, -0.25, 1, -1, 0]

[[pattern]]
name = "from a file"
file = "p.csv"
)"));
    ASSERT_EQ(e.parameters.model.patterns.size(), 2u);
    EXPECT_EQ(e.parameters.model.patterns[0].values[2], 0.5);
    EXPECT_EQ(e.parameters.model.patterns[1].values,
              (std::vector<double>{0.5, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5, -0.5}));
}

struct BadCase {
    const char* what;
    std::string text;
    std::string message;
};

std::string Units(int n) { return "[network]\nunits = " + std::to_string(n) + "\n"; }

const std::string kSegments = "[[segment]]\nname = \"A\"\nunits = 6\n\n[[segment]]\nname = \"B\"\nunits = 4\n";

// The place is line and column, both from 1, and points at the offending value: in parts = ["A",
// "C"] the quote opening "C" is column 15. Faults of the whole table or count, such as two
// sources, are placed at a table's header instead. Some limits are worked out from the case: parts
// A and A hold 6 + 6 = 12 units, and 2 patterns shown 3 times need 6 presentations, more than 5.
// Cases without Units use the default 40 units.
TEST(PatternTables, BadInputIsOnePlacedLine) {
    const BadCase cases[] = {
        {"unknown segment in parts",
         Units(10) + kSegments + "[[pattern]]\nname = \"p\"\nparts = [\"A\", \"C\"]\n",
         "e.toml:12:15: pattern.parts names an unknown segment \"C\""},
        {"parts that do not add up",
         Units(10) + kSegments + "[[pattern]]\nname = \"p\"\nparts = [\"A\", \"A\"]\n",
         "e.toml:12:9: the parts of pattern \"p\" hold 12 units; they must add up to network.units "
         "(10)"},
        {"segment of 0 units", Units(10) + "[[segment]]\nname = \"A\"\nunits = 0\n",
         "e.toml:5:9: segment.units must be an integer from 1 to 10"},
        {"duplicate segment names",
         Units(10) + kSegments + "[[segment]]\nname = \"A\"\nunits = 1\n",
         "e.toml:11:8: two segments are named \"A\""},
        {"duplicate pattern names", "[[pattern]]\nname = \"p\"\n[[pattern]]\nname = \"p\"\n",
         "e.toml:4:8: two patterns are named \"p\""},
        {"two sources", "[[pattern]]\nname = \"p\"\nfile = \"x.csv\"\nvalues = [1]\n",
         "e.toml:1:1: pattern \"p\" gives more than one of parts, values and file; give one, or "
         "none to draw it at random"},
        {"show names an unknown pattern",
         "[[pattern]]\nname = \"p\"\n[[phase]]\nblocks = 1\nshow = [\"q\"]\n",
         "e.toml:5:9: phase.show names an unknown pattern \"q\""},
        {"show names a pattern twice",
         "[[pattern]]\nname = \"p\"\n[[phase]]\nblocks = 1\nshow = [\"p\", \"p\"]\n",
         "e.toml:5:14: phase.show names the pattern \"p\" twice"},
        {"times beyond the presentations",
         "[[pattern]]\nname = \"p\"\n[[pattern]]\nname = \"q\"\n[[phase]]\nblocks = "
         "1\npresentations = 5\nshow = [\"p\", \"q\"]\ntimes = 3\n",
         "e.toml:8:8: a phase shows 2 patterns 3 times each, more than its 5 presentations"},
        {"blanked beyond the units", Units(10) + "[[pattern]]\nname = \"p\"\nblanked = \"8-11\"\n",
         "e.toml:5:11: pattern.blanked must be unit numbers and ranges within 1..10, like "
         "\"21-40\"; found \"8-11\""},
        {"blanked too few", Units(10) + "[[pattern]]\nname = \"p\"\nblanked = \"1, 2, 2\"\n",
         "e.toml:5:11: pattern.blanked must hold from 3 to 9 units (network.units - 1); found 2"},
        {"blanked all units", Units(10) + "[[pattern]]\nname = \"p\"\nblanked = \"1-10\"\n",
         "e.toml:5:11: pattern.blanked must hold from 3 to 9 units (network.units - 1); found 10"},
        // The messages about a pattern's numbers name its table, not target.pattern.
        {"a value outside [-1, 1]",
         Units(4) + "[[pattern]]\nname = \"p\"\nvalues = [1, 0, 2, 0.5]\n",
         "e.toml:5:10: [[pattern]] \"p\": values must be finite and in [-1, 1]; found 2 (number "
         "3)"},
        {"too few values", "[[pattern]]\nname = \"AB1\"\nvalues = [0.5, -0.5]\n",
         "e.toml:3:10: [[pattern]] \"AB1\": values must have one number per unit (40); found 2"},
        {"too many values", Units(4) + "[[pattern]]\nname = \"p\"\nvalues = [1, 0, 1, 0, 1]\n",
         "e.toml:5:10: [[pattern]] \"p\": values must have one number per unit (4); found 5"},
        {"a missing file", Units(4) + "[[pattern]]\nname = \"p\"\nfile = \"absent-pattern.csv\"\n",
         "e.toml:5:8: [[pattern]] \"p\": file ./absent-pattern.csv: cannot be read: No such file "
         "or directory"},
        {"unknown name in preparation.patterns",
         "[preparation]\npatterns = [\"x\"]\n[[pattern]]\nname = \"p\"\n",
         "e.toml:2:13: preparation.patterns names an unknown pattern \"x\""},
        {"[target] with [[pattern]]", "[target]\npattern = []\n[[pattern]]\nname = \"p\"\n",
         "e.toml:1:2: [target] and [[pattern]] cannot both be given: declare the target as the "
         "first [[pattern]]"},
        {"target_blocks with [[phase]]",
         "[schedule]\ntarget_blocks = \"1-2\"\n[[phase]]\nblocks = 3\n",
         "e.toml:2:17: schedule.target_blocks cannot be given with [[phase]]: the phases' show "
         "lists say which blocks show which patterns"},
        {"target_presentations with [[phase]]",
         "[schedule]\ntarget_presentations = 4\n[[phase]]\nblocks = 3\n",
         "e.toml:2:24: schedule.target_presentations cannot be given with [[phase]]: use each "
         "phase's times"},
        {"blocks other than the phases' sum", "[schedule]\nblocks = 7\n[[phase]]\nblocks = 3\n",
         "e.toml:2:10: schedule.blocks is 7 but the phases hold 3 blocks; leave schedule.blocks "
         "out or make it their sum"},
        {"more than 4,096 patterns", RepeatedText(4097, "[[pattern]]\n"),
         "e.toml:1:1: at most 4096 [[pattern]] tables may be given; found 4097"},
        {"an unknown rule", "[learning]\nrule = \"oja\"\n",
         "e.toml:2:8: learning.rule must be \"delta\" or \"hebbian\"; found \"oja\""},
        {"an unknown measure", "[test]\nmeasure = \"x\"\n",
         "e.toml:2:11: test.measure must be \"completion\" or \"settled\"; found \"x\""},
    };
    // The whole message is compared, so rewording an error or changing a line of a case's text
    // means updating its expected string too.
    for (const BadCase& c : cases)
        EXPECT_EQ(ParseMessage(c.text), c.message) << c.what;
}

// The phases stand in for these keys: a value given any other way than in the
// file would be accepted and never used, so every way of setting them refuses
// them with the file's message.
TEST(PatternTables, KeysThePhasesStandInForAreRefusedHoweverTheyAreSet) {
    // Each key is given twice over: value is the text that --set takes, typed the same setting as
    // a ParameterValue. The message is held without a prefix, since only the text route adds
    // "--set: ".
    const struct {
        const char* key;
        const char* value;
        ParameterValue typed;
        const char* message;
    } cases[] = {
        {"schedule.target_blocks", "1-2", std::string("1-2"),
         "schedule.target_blocks cannot be given with [[phase]]: the phases' show lists say "
         "which blocks show which patterns"},
        {"schedule.target_presentations", "4", std::int64_t{4},
         "schedule.target_presentations cannot be given with [[phase]]: use each phase's "
         "times"},
    };
    for (const auto& c : cases) {
        // Parsed anew for each case, so a key wrongly accepted in one cannot affect the next.
        Experiment e = Parse(kTwoLists);
        const Experiment before = e;
        try {
            SetParameter(e, c.key, c.value);
            // Reached only if nothing was thrown. The failure is not fatal, so the typed route is
            // still tried.
            ADD_FAILURE() << "--set " << c.key << " was accepted";
        } catch (const ExperimentError& error) {
            EXPECT_EQ(error.what(), "--set: " + std::string(c.message));
        }
        try {
            SetParameterValue(e, c.key, c.typed);
            ADD_FAILURE() << c.key << " was accepted as a typed value";
        } catch (const ExperimentError& error) {
            EXPECT_EQ(error.what(), std::string(c.message));
        }
        // Neither refusal may leave a partial change behind: the experiment must still be written
        // out exactly as before both attempts.
        EXPECT_EQ(ExperimentToToml(e), ExperimentToToml(before)) << c.key;
        // Without phases the same keys are still set as before.
        Experiment plain;
        EXPECT_NO_THROW(SetParameter(plain, c.key, c.value)) << c.key;
    }
}

// A pattern's file holding a bad number or the wrong count is named as the
// pattern's, with the file's line where the number is.
TEST(PatternTables, AFileOfTheWrongNumbersNamesItsPattern) {
    TempFolder folder;
    folder.Write("short.csv", RepeatedText(3, "0.5\n"));
    // The count is right for 4 units, so the load gets as far as the range check, which stops at
    // 1.5 on the third line.
    folder.Write("wide.csv", "0.5\n0.5\n1.5\n0.5\n");
    // Each call overwrites e.toml with the given file name and loads it, returning the error's
    // text, or an empty string if the load succeeds.
    const auto message = [&](const std::string& file) {
        try {
            LoadExperiment(folder.Write(
                "e.toml", Units(4) + "[[pattern]]\nname = \"AB1\"\nfile = \"" + file + "\"\n"));
        } catch (const ExperimentError& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    const std::string place = (folder.path() / "e.toml").string() + ":5:8: [[pattern]] \"AB1\": ";
    EXPECT_EQ(message("short.csv"),
              place + "file short.csv must have one number per unit (4); found 3");
    EXPECT_EQ(message("wide.csv"), place + "numbers must be finite and in [-1, 1]; found 1.5 at " +
                                       (folder.path() / "wide.csv").string() + ":3");
}

TEST(PatternTables, SettingTheUnitsBelowThePatternsIsRefused) {
    Experiment e = Parse(kTwoLists);
    // Accepted on its own, although AB1's parts hold 10 + 10 = 20 units and not 30. That mismatch
    // spans several keys and surfaces only in ValidateExperiment.
    SetParameter(e, "network.units", "30");
    EXPECT_THROW(ValidateExperiment(e, "--set"), ExperimentError);
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// Changes the caller's experiment when the value is accepted, and then returns an empty string.
std::string SetMessage(Experiment& e, const std::string& key, const std::string& value) {
    try {
        SetParameter(e, key, value);
    } catch (const ExperimentError& error) {
        return error.what();
    }
    return "";
}

TEST(PositionalKeys, SetKeysInsideTheTablesByPosition) {
    Experiment e = Parse(kTwoLists);
    // phase.2 is phases[1]. Its blocks go from 2 to 6, so the sum becomes 3 + 6 = 9.
    SetParameter(e, "phase.2.blocks", "6");
    EXPECT_EQ(e.parameters.schedule.phases[1].blocks, 6);
    // The run's blocks stay the phases' sum.
    EXPECT_EQ(e.parameters.schedule.blocks, 9);
    SetParameter(e, "phase.1.times", "4");
    SetParameter(e, "phase.1.name", "Study again");
    // Reads into units 0, 1 and 2 once the repeated 3 is dropped, which is just the minimum of 3
    // units.
    SetParameter(e, "pattern.2.blanked", "3, 1-2, 3");
    // Leaves AC1 with 10 + 9 = 19 of the 20 units. The set itself succeeds, as with network.units
    // above.
    SetParameter(e, "segment.3.units", "9");
    EXPECT_EQ(e.parameters.schedule.phases[0].times, 4);
    EXPECT_EQ(e.parameters.schedule.phases[0].name, "Study again");
    EXPECT_EQ(e.parameters.model.patterns[1].blanked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(e.parameters.model.segments[2].units, 9);
    // Nine units of C1 no longer fill the network beside A1.
    EXPECT_THROW(ValidateExperiment(e, "--set"), ExperimentError);
}

// Covers positions past the end, position 0, a missing or non-numeric position, and a missing or
// unknown key after it. The upper limit of 19 blanked units comes from kTwoLists' 20 units less
// one.
TEST(PositionalKeys, RefusedByName) {
    Experiment e = Parse(kTwoLists);
    const struct {
        const char* key;
        const char* value;
        const char* message;
    } cases[] = {
        {"phase.3.blocks", "5",
         "--set: phase.3.blocks: the experiment has 2 phases; positions count from 1"},
        {"pattern.4.blanked", "1-3",
         "--set: pattern.4.blanked: the experiment has 3 patterns; positions count from 1"},
        {"phase.1.colour", "red",
         "--set: unknown key phase.1.colour; a phase takes blocks, presentations, times and name"},
        {"phase.1.blocks", "0",
         "--set: phase.1.blocks must be an integer from 1 to 100000; found \"0\""},
        {"pattern.1.blanked", "1-2",
         "--set: pattern.1.blanked must hold from 3 to 19 units (network.units - 1); found 2"},
        // A key of a table without a position of it says how positions count,
        // rather than guessing at a key of another section.
        {"phase.0.blocks", "3",
         "--set: phase.0.blocks: positions count from 1; the first phase is phase.1"},
        {"pattern.0.blanked", "1-3",
         "--set: pattern.0.blanked: positions count from 1; the first pattern is pattern.1"},
        {"phase.blocks", "3",
         "--set: phase.blocks: a phase's key names its position, counting from 1, as in "
         "phase.1.blocks"},
        {"phase.-1.times", "2",
         "--set: phase.-1.times: a phase's key names its position, counting from 1, as in "
         "phase.1.times"},
        {"segment.A1.units", "5",
         "--set: segment.A1.units: a segment's key names its position, counting from 1, as in "
         "segment.1.units"},
        {"phase.2", "3",
         "--set: phase.2 names no key; a phase takes blocks, presentations, times and name, as in "
         "phase.2.blocks"},
    };
    // All cases share one experiment, so they rely on each refusal leaving it as it was.
    for (const auto& c : cases)
        EXPECT_EQ(SetMessage(e, c.key, c.value), c.message) << c.key;
}

}  // namespace
}  // namespace kelvane
