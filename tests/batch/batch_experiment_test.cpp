// kelvane-batch with experiment files and --set: the default experiment given
// in any of its three forms writes the very same bytes, other experiments shape
// the files, and every bad experiment is refused before any run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include "tests/batch/batch_process.h"

namespace kelvane {
namespace {

using testing::BatchResult;
using testing::ChartOption;
using testing::FolderEntries;
using ::testing::HasSubstr;
using testing::ReadFile;
using testing::RunBatch;
using testing::ToolDrawsCharts;
using testing::WriteFile;

// KELVANE_EXPERIMENTS_DIR has to be a string literal, because the compiler joins it to the file
// name by placing the two literals side by side.
const QString kDefaultFile = QStringLiteral(KELVANE_EXPERIMENTS_DIR "/repeated-exposure.toml");

// Splits on newlines and drops them. A final newline adds no empty last line, so "a\nb\n" and
// "a\nb" both give two lines, and empty text gives none. The row counts below can therefore be
// written as one header plus the data rows.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// googletest builds a new fixture object for each test, so every test starts with its own empty
// temporary folder, which is deleted with the fixture. Batches within one test share that folder
// and are kept apart by their stems.
class BatchExperiment : public ::testing::Test {
protected:
    // Runs a batch writing all three files under `stem`; returns their bytes.
    std::vector<std::string> batch(const QString& stem, const QStringList& experiment,
                                   const QString& seed = QStringLiteral("1"),
                                   const QString& runs = QStringLiteral("20")) {
        // The experiment's options come first, then the seed, run count and outputs that every
        // batch here needs. The stem is put straight before each file name, so "short-" gives
        // short-runs.csv, short-summary.csv and short-chart.png.
        QStringList arguments = experiment;
        arguments << "--seed" << seed << "--runs" << runs << "--quiet"
                  << "--out" << path(stem + "runs.csv") << "--summary" << path(stem + "summary.csv")
                  << ChartOption(path(stem + "chart.png"));
        // Kept in the fixture so that a test can still look at the error output after this method
        // has returned only the file bytes.
        last = RunBatch(arguments);
        // An EXPECT and not an ASSERT, since the ASSERT macros return without a value and cannot
        // be used in a function that returns one. After a failed batch the files are therefore
        // still read, and the caller's own checks run as well.
        EXPECT_TRUE(last.endedNormallyWith(0)) << last.err;
        // Tests index this by position: 0 is the runs file, 1 the summary and 2 the chart. Keep
        // the order when adding a file.
        return {ReadFile(path(stem + "runs.csv")), ReadFile(path(stem + "summary.csv")),
                ReadFile(path(stem + "chart.png"))};
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Must outlive every batch of the test, as the files are removed when it is destroyed.
    QTemporaryDir dir;
    BatchResult last;
};

TEST_F(BatchExperiment, TheDefaultFileEveryKeySetToItsDefaultAndNoFileWriteTheSameBytes) {
    // The three batches share the default seed and run count, so the experiment options are all
    // that differs. The stems differ too, so the files compare equal only if their contents do not
    // depend on their own names.
    const auto none = batch("none-", {});
    const auto file = batch("file-", {"--experiment", kDefaultFile});
    // Each --set is followed by one argument holding the key and its whole value, so values with
    // spaces or commas, such as "26-30, 56-57", stay in one list entry. A new experiment key, or a
    // changed default, needs its entry here for the test to keep covering every key.
    const auto set = batch(
        "set-", {"--set", "name=Repeated exposure", "--set", "network.units=40", "--set",
                 "network.deviate_sd=0.5", "--set", "settling.cycles=50", "--set",
                 "settling.rate=0.3", "--set", "learning.rate=0.045", "--set",
                 "test.blanked_units=5", "--set", "preparation.threshold=0.05", "--set",
                 "preparation.max_attempts=10000", "--set", "schedule.blocks=57", "--set",
                 "schedule.presentations=20", "--set", "schedule.target_presentations=10", "--set",
                 "schedule.target_blocks=26-30, 56-57", "--set", "display.chart_from=26", "--set",
                 "target.pattern="});
    // Compares all three files at once, the chart included.
    EXPECT_EQ(file, none);
    EXPECT_EQ(set, none);
    // Blocks 0-57 of 20 runs (none faults at these seeds).
    EXPECT_EQ(Lines(none[0]).size(), 1u + 20 * 58);
}

TEST_F(BatchExperiment, AShorterScheduleShapesTheRowsTheSummaryAndTheChart) {
    const auto files =
        batch("short-", {"--set", "name=Short", "--set", "schedule.blocks=10", "--set",
                         "schedule.target_blocks=3-4, 9", "--set", "display.chart_from=2"},
              QStringLiteral("5"), QStringLiteral("3"));
    // Three runs of blocks 0 to 10 give 33 rows, and the header makes 34. Block 0 is the row
    // before the first trial block, which is why each run has one row more than it has blocks.
    const std::vector<std::string> rows = Lines(files[0]);
    ASSERT_EQ(rows.size(), 1u + 3 * 11);
    // Row 0 is the header and row 1 is block 0 of the first run, so row 11 is that run's block 10,
    // its last. The attempts and the score are matched by shape only, and the pattern has to cover
    // the whole line.
    EXPECT_THAT(rows[11], ::testing::MatchesRegex("1,5,[0-9]+,10,-?[0-9.e-]+,ok"));

    const std::vector<std::string> summary = Lines(files[1]);
    // One row per block whatever the number of runs: blocks 0 to 10 and the header. This stops the
    // test before the loop below if the rows do not line up with the blocks.
    ASSERT_EQ(summary.size(), 1u + 11);
    std::string targets;
    // Takes the first character after the first comma of each row, the flag that marks a target
    // block, and strings the flags together. The position in the result is then the block number:
    // with target blocks 3-4 and 9 the ones stand at positions 3, 4 and 9, counted from 0.
    for (std::size_t i = 1; i < summary.size(); ++i)
        targets += summary[i].substr(summary[i].find(',') + 1, 1);
    EXPECT_EQ(targets, "00011000010");

    // Bytes that do not decode as a PNG leave the image null, so this checks both ways: a readable
    // chart where the tool draws charts, and none where it does not.
    const QImage chart = QImage::fromData(QByteArray::fromStdString(files[2]), "PNG");
    EXPECT_EQ(chart.isNull(), !ToolDrawsCharts());
}

// Keys whose defaults depend on the blocks follow them while unwritten: twelve
// blocks alone run as with the values the rule gives written out (no target
// block, the chart from block 1), and the manifest names those values.
TEST_F(BatchExperiment, TheBlocksAloneRunWithTheDefaultsThatFollowThem) {
    const auto alone = batch("alone-", {"--set", "schedule.blocks=12"}, QStringLiteral("4"),
                             QStringLiteral("3"));
    const auto written = batch("written-",
                               {"--set", "schedule.blocks=12", "--set", "schedule.target_blocks=",
                                "--set", "display.chart_from=1"},
                               QStringLiteral("4"), QStringLiteral("3"));
    // Equal bytes show that the unwritten keys took the values written out in the second batch,
    // and not the 26-30, 56-57 and 26 that go with 57 blocks.
    EXPECT_EQ(alone, written);
    // Three runs of blocks 0 to 12, 13 rows each, and the header.
    EXPECT_EQ(Lines(alone[0]).size(), 1u + 3 * 13);
    // No --manifest was given, so the manifest takes its name from the runs file: alone-runs.csv
    // gives alone-runs.manifest.toml. It is not among the bytes that batch() returns and has to be
    // read separately.
    const std::string manifest = ReadFile(path("alone-runs.manifest.toml"));
    EXPECT_THAT(manifest, HasSubstr("target_blocks = \"\"\n"));
    EXPECT_THAT(manifest, HasSubstr("chart_from = 1\n"));
}

TEST_F(BatchExperiment, AFailedPreparationIsARowOfDataAndTheBatchGoesOn) {
    // With this threshold no network passes, so each run gives up after its three attempts. The
    // helper still expects exit status 0: a failed preparation is a result and not an error of the
    // batch.
    const auto files = batch("fail-",
                             {"--set", "preparation.threshold=-50", "--set",
                              "preparation.max_attempts=3"},
                             QStringLiteral("7"), QStringLiteral("2"));
    // A failed run leaves a single row, at block 0 with an empty score, in place of a row per
    // block. Seeds count up from the one given, so run 1 has seed 7 and run 2 has seed 8.
    EXPECT_EQ(Lines(files[0]), (std::vector<std::string>{"run,seed,attempts,block,score,status",
                                                         "1,7,3,0,,preparation failed",
                                                         "2,8,3,0,,preparation failed"}));
    // The warning is expected even though the batch ran with --quiet.
    EXPECT_THAT(last.err, HasSubstr("2 of 2 runs found no network below the preparation "
                                    "threshold; seeds: 7 8"));
    // The summary keeps its row for block 0 although neither run gave a score. Index 1 is the
    // first row after the header.
    EXPECT_THAT(Lines(files[1])[1], ::testing::StartsWith("0,0,0,"));
}

// The classic schedule written as phases of the one pattern.
const char* const kClassicPhases = R"([[phase]]
blocks = 25

[[phase]]
blocks = 5
show = ["target"]
times = 10

[[phase]]
blocks = 25

[[phase]]
blocks = 2
show = ["target"]
times = 10
)";

TEST_F(BatchExperiment, TheClassicScheduleAsPhasesWritesTheSameBytes) {
    // The phases follow one another from block 1: 25 blocks make 1-25, 5 make 26-30, 25 make 31-55
    // and 2 make 56-57. The two that show the target are thus the default target blocks, and the
    // sum is the default 57. Other keys are not in the file and keep their defaults.
    WriteFile(path("phases.toml"), kClassicPhases);
    const auto classic = batch("classic-", {});
    const auto phases = batch("phases-", {"--experiment", path("phases.toml")});
    EXPECT_EQ(phases, classic);
}

TEST_F(BatchExperiment, APhasesBlocksAreSweptByPosition) {
    WriteFile(path("phases.toml"), kClassicPhases);
    // Phases are counted from 1, so phase.3 is the second stretch of 25 blocks. With 5 in its
    // place the schedule is 25 + 5 + 5 + 2 = 37 blocks long, and with 25 it is the usual 57. The
    // batch is run directly because only the runs file is wanted here.
    const BatchResult result =
        RunBatch({"--experiment", path("phases.toml"), "--sweep", "phase.3.blocks=5,25", "--runs",
                  "2", "--seed", "1", "--quiet", "--out", path("sweep.csv")});
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    const std::vector<std::string> lines = Lines(ReadFile(path("sweep.csv")));
    // A sweep puts the swept key in front as a column of its own, headed by the key as it was
    // given.
    EXPECT_EQ(lines.front(), "phase.3.blocks,run,seed,attempts,block,score,status");
    // Two runs of 37 blocks and two of 57, each with its preparation's row.
    EXPECT_EQ(lines.size(), 1u + 2 * 38 + 2 * 58);
}

// One row of the table below: the file to write, the options to pass, and the pieces of text that
// must each appear in the error.
struct BadExperiment {
    const char* what;
    std::string fileContent;  // written to exp.toml when not empty
    std::vector<const char*> arguments;
    std::vector<const char*> says;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes and not by its description.
void PrintTo(const BadExperiment& c, std::ostream* os) { *os << c.what; }

class BatchBadExperiment : public ::testing::TestWithParam<BadExperiment> {};

// Refused in one line, status 2, before any run: no output file appears.
TEST_P(BatchBadExperiment, IsRefusedInOneLineAndWritesNothing) {
    QTemporaryDir dir;
    // Cases with no content leave the folder without an exp.toml, so options alone have to cause
    // the refusal.
    if (!GetParam().fileContent.empty())
        WriteFile(dir.filePath("exp.toml"), GetParam().fileContent);
    // File names are relative here and the tool is started with the temporary folder as its second
    // argument. That keeps messages free of the folder's path, so the table can expect text such
    // as "exp.toml:2:1" exactly.
    QStringList arguments{"--quiet", "--runs", "2", "--out", "runs.csv"};
    for (const char* argument : GetParam().arguments)
        arguments << QString::fromUtf8(argument);
    const BatchResult result = RunBatch(arguments, dir.path());
    EXPECT_TRUE(result.endedNormallyWith(2)) << result.err;
    // The error output is put into the message, so a failure shows what was printed in place of
    // the one line.
    ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_THAT(result.err, ::testing::StartsWith("kelvane-batch: "));
    for (const char* words : GetParam().says)
        EXPECT_THAT(result.err, HasSubstr(words));
    // Looks for the name in the folder and not at the contents, so even an empty runs.csv would
    // fail the test.
    EXPECT_FALSE(FolderEntries(dir.path()).contains("runs.csv"));
}

// Errors in a file are expected with file, line and column, and errors from an option with
// "--set". The column points at the key when the key is unknown and at the value when the value is
// wrong: in "blanked_units = 2" the value starts at column 17, hence "exp.toml:2:17". Several
// cases are bad only in combination, such as 20 blocks with target blocks 26-30, so they hold only
// if limits are checked after all options and the file are joined. Changing a message or a limit
// means changing its row here.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchBadExperiment,
    ::testing::Values(
        BadExperiment{"missing file", "", {"--experiment", "nowhere.toml"}, {"nowhere.toml"}},
        BadExperiment{"a folder", "", {"--experiment", "."}, {"is a directory"}},
        BadExperiment{"unknown key in the file",
                      "[learning]\nrat = 0.1\n",
                      {"--experiment", "exp.toml"},
                      {"exp.toml:2:1", "learning.rat", "did you mean learning.rate?"}},
        BadExperiment{"out of range in the file",
                      "[settling]\ncycles = 0\n",
                      {"--experiment", "exp.toml"},
                      {"exp.toml:2:", "settling.cycles", "1 to 100000", "found 0"}},
        BadExperiment{"not TOML", "[settling\n", {"--experiment", "exp.toml"}, {"exp.toml:1:"}},
        BadExperiment{"--set without =", "", {"--set", "learning.rate"}, {"--set", "KEY=VALUE"}},
        BadExperiment{"--set of an unknown key",
                      "",
                      {"--set", "learning.rat=0.1"},
                      {"--set", "did you mean learning.rate?"}},
        BadExperiment{"--set out of range",
                      "",
                      {"--set", "learning.rate=-1"},
                      {"--set", "learning.rate", "found -1"}},
        BadExperiment{"--set of a NaN", "", {"--set", "settling.rate=nan"}, {"settling.rate"}},
        BadExperiment{"--set of more units than the largest network",
                      "",
                      {"--set", "network.units=2049"},
                      {"network.units", "found 2049"}},
        BadExperiment{"blocks the written target blocks leave behind",
                      "",
                      {"--set", "schedule.blocks=20", "--set", "schedule.target_blocks=26-30"},
                      {"schedule.target_blocks", "20"}},
        BadExperiment{"blocks the written chart start lies beyond",
                      "",
                      {"--set", "schedule.blocks=12", "--set", "display.chart_from=26"},
                      {"--set: display.chart_from must be an integer from 1 to schedule.blocks "
                       "(12); found 26"}},
        BadExperiment{"--set after a file, still checked across keys",
                      "[schedule]\nblocks = 30\ntarget_blocks = \"1-3\"\n",
                      {"--experiment", "exp.toml", "--set", "display.chart_from=31"},
                      {"display.chart_from", "found 31"}},
        // Two blanked units always correlate +-1 with their completion: every
        // run would stop at block 0.
        BadExperiment{"two blanked units in the file",
                      "[test]\nblanked_units = 2\n",
                      {"--experiment", "exp.toml"},
                      {"exp.toml:2:17: test.blanked_units must be an integer from 3 to "
                       "network.units - 1; found 2"}},
        BadExperiment{"--set of two blanked units",
                      "",
                      {"--set", "test.blanked_units=2"},
                      {"--set: test.blanked_units", "found 2"}},
        BadExperiment{"--set of three units, too few for three blanked and a cue",
                      "",
                      {"--set", "network.units=3", "--set", "test.blanked_units=3"},
                      {"--set: network.units must be an integer from 4 to 2048; found 3"}},
        BadExperiment{"a target whose blanked units all hold one value",
                      "[target]\npattern = [0.5, 0.5, 0.5, 0.5, 0.5, 1, -1, 1, -1, 1, -1, 1, -1, "
                      "1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, "
                      "-1, 1, -1, 1, -1, 1]\n",
                      {"--experiment", "exp.toml"},
                      {"exp.toml:2:11: target.pattern: the blanked units 1-5 all hold 0.5",
                       "needs at least two different values"}},
        BadExperiment{"a bad pattern table",
                      "[[pattern]]\nname = \"one\"\n[[phase]]\nblocks = 2\nshow = [\"two\"]\n",
                      {"--experiment", "exp.toml"},
                      {"exp.toml:5:9: phase.show names an unknown pattern \"two\""}}));

// Two patterns: a row per run, block and pattern; a summary row per block and
// pattern saying which the block showed; and two shards merged into the very
// bytes of the whole batch, its chart of a line per pattern included.
TEST_F(BatchExperiment, SeveralPatternsWriteARowPerPatternAndMergeToTheSameBytes) {
    // The phases add up to three trial blocks: block 1 shows "one", and blocks 2 and 3 show "two".
    WriteFile(path("two.toml"), "[schedule]\npresentations = 4\n"
                                "[[pattern]]\nname = \"one\"\n[[pattern]]\nname = \"two\"\n"
                                "[[phase]]\nblocks = 1\nshow = [\"one\"]\n"
                                "[[phase]]\nblocks = 2\nshow = [\"two\"]\n");
    const QStringList two{"--experiment", path("two.toml")};
    const auto whole = batch("whole-", two, "5", "3");
    const std::vector<std::string> rows = Lines(whole[0]);
    // Three runs, blocks 0 to 3 and two patterns make 24 rows, and the header makes 25.
    ASSERT_EQ(rows.size(), 1u + 3u * 4u * 2u);
    EXPECT_EQ(rows[0], "run,seed,attempts,block,pattern,score,status");
    EXPECT_THAT(rows[1], ::testing::StartsWith("1,5,"));
    // Within a block the patterns come in the order in which the file declares them. Row 24, the
    // last, is therefore block 3 of the third run with pattern "two".
    EXPECT_THAT(rows[1], HasSubstr(",0,one,"));
    EXPECT_THAT(rows[2], HasSubstr(",0,two,"));
    EXPECT_THAT(rows[24], HasSubstr(",3,two,"));
    std::vector<std::string> shown;
    // The nested finds step from comma to comma up to the third one, each starting just past the
    // one before, and the line is cut there. What stays is block, pattern and shown; the figures
    // after them are left out of the comparison.
    for (const std::string& line : Lines(whole[1]))
        shown.push_back(line.substr(0, line.find(',', line.find(',', line.find(',') + 1) + 1)));
    // Block 0 comes before the first phase, so neither pattern is marked as shown in it.
    EXPECT_EQ(shown, (std::vector<std::string>{"block,pattern,shown", "0,one,0", "0,two,0",
                                               "1,one,1", "1,two,0", "2,one,0", "2,two,1",
                                               "3,one,0", "3,two,1"}));

    // Both shards are given the seed and run count of the whole batch, and --shard picks each
    // one's part. Three runs do not divide evenly by two, so the merge also has to cope with
    // shards of different sizes.
    for (const char* shard : {"1", "2"}) {
        const BatchResult part = RunBatch(two + QStringList{"--seed", "5", "--runs", "3", "--quiet",
                                                            "--shard", QString(shard) + "/2",
                                                            "--out", path(QString("s") + shard + ".csv")});
        ASSERT_TRUE(part.endedNormallyWith(0)) << part.err;
    }
    // The merge is given the shards' manifests and no experiment, seed or run count. The manifests
    // were named after the shards' runs files, s1.csv and s2.csv.
    const BatchResult merged =
        RunBatch(QStringList{"merge", path("s1.manifest.toml"), path("s2.manifest.toml"), "--out",
                             path("merged.csv"), "--summary", path("merged-summary.csv")} +
                 ChartOption(path("merged-chart.png")));
    ASSERT_TRUE(merged.endedNormallyWith(0)) << merged.err;
    EXPECT_EQ(ReadFile(path("merged.csv")), whole[0]);
    EXPECT_EQ(ReadFile(path("merged-summary.csv")), whole[1]);
    // Without this, the chart comparison that follows would also pass if both charts were missing
    // on a tool that draws them.
    EXPECT_EQ(whole[2].empty(), !ToolDrawsCharts());
    EXPECT_EQ(ReadFile(path("merged-chart.png")), whole[2]);
}

// A manifest holds the experiment it ran, so --experiment takes one: the batch
// it describes comes out again, byte for byte.
TEST_F(BatchExperiment, AManifestServesAsItsExperiment) {
    // These values differ from the defaults, so a manifest that was ignored or only partly read
    // would change the second batch.
    const QStringList spaced{"--set", "name=Spaced",
                             "--set", "schedule.blocks=20",
                             "--set", "schedule.target_blocks=4, 8, 12",
                             "--set", "display.chart_from=2",
                             "--set", "learning.rate=0.06"};
    const BatchResult first = RunBatch(
        spaced + QStringList{"--seed", "3", "--runs", "4", "--quiet", "--out", path("first.csv"),
                             "--manifest", path("first.manifest.toml")});
    ASSERT_TRUE(first.endedNormallyWith(0)) << first.err;
    // The seed and the run count are given again, while the experiment comes from the manifest
    // alone: none of the --set options is repeated.
    const BatchResult again = RunBatch({"--experiment", path("first.manifest.toml"), "--seed", "3",
                                        "--runs", "4", "--quiet", "--out", path("again.csv")});
    ASSERT_TRUE(again.endedNormallyWith(0)) << again.err;
    EXPECT_EQ(ReadFile(path("again.csv")), ReadFile(path("first.csv")));
}


// The options of one call for help, with the phrases its text must and must not contain.
struct HelpCase {
    const char* name;
    std::vector<const char*> arguments;
    // What the help must say, and what it must not.
    std::vector<const char*> says;
    // Mostly phrases of the default schedule, to catch help that mixes the experiment in force
    // with the defaults.
    std::vector<const char*> lacks;
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

class BatchHelpOfExperiment : public ::testing::TestWithParam<HelpCase> {};

// The help speaks of the schedule of the experiment in force, wherever --help
// stands among the options that give it.
TEST_P(BatchHelpOfExperiment, SpeaksOfItsSchedule) {
    QStringList arguments;
    for (const char* argument : GetParam().arguments)
        arguments << QString::fromUtf8(argument);
    // No working folder is passed, so a case that names an experiment file has to give its full
    // path.
    const BatchResult help = RunBatch(arguments);
    ASSERT_TRUE(help.endedNormallyWith(0)) << help.err;
    // Help that was asked for belongs on standard output, with nothing on the error stream.
    EXPECT_EQ(help.err, "");
    // The help's sentences, wherever their lines break.
    std::string text = help.out;
    // Each newline becomes one space, so an expected phrase is found across a line break only if
    // the next line is not indented. The original output stays as it was for the checks at the
    // end.
    std::replace(text.begin(), text.end(), '\n', ' ');
    for (const char* words : GetParam().says)
        EXPECT_THAT(text, HasSubstr(words));
    for (const char* words : GetParam().lacks)
        EXPECT_THAT(text, ::testing::Not(HasSubstr(words)));
    // Still the whole help, every key of an experiment included.
    EXPECT_THAT(help.out, HasSubstr("--runs N"));
    EXPECT_THAT(help.out, HasSubstr("display.chart_from"));
}

// The wording about where the schedule comes from has two forms, and the first two cases each
// require one and forbid the other. The trailing comma in phrases such as "block 0-1," matters:
// without it the text would also match "block 0-12". The case of a single block checks the
// singular forms, "1 trial block of 1 presentation" and "block 1" in place of a range. An empty
// target list leaves the 57 blocks as they are and only removes the target blocks.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchHelpOfExperiment,
    ::testing::Values(
        HelpCase{"default",
                 {"--help"},
                 {"57 trial blocks of 20 presentations", "blocks 26-30 and 56-57",
                  "or the schedule of an experiment file", "blocks 1-57 the score",
                  "one row per block 0-57,"},
                 {"as --experiment and --set give them"}},
        HelpCase{"experiment file",
                 {"--experiment", KELVANE_EXPERIMENTS_DIR "/long-retention.toml", "--help"},
                 {"97 trial blocks of 20 presentations", "blocks 26-30 and 96-97",
                  "as --experiment and --set give them", "blocks 1-97 the score",
                  "one row per block 0-97,"},
                 {"57 trial blocks", "and 56-57", "block 0-57", "blocks 1-57",
                  "or the schedule of an experiment file"}},
        HelpCase{"--set after --help",
                 {"--help", "--set", "schedule.blocks=12", "--set", "schedule.target_blocks=3-4, 9",
                  "--set", "display.chart_from=1"},
                 {"12 trial blocks", "blocks 3-4 and 9", "blocks 1-12 the score",
                  "one row per block 0-12,"},
                 {"57 trial blocks", "and 56-57", "block 0-57", "blocks 1-57"}},
        HelpCase{"one block of one presentation",
                 {"--set", "schedule.blocks=1", "--set", "schedule.target_blocks=1", "--set",
                  "display.chart_from=1", "--set", "schedule.presentations=1", "--set",
                  "schedule.target_presentations=1", "--help"},
                 {"1 trial block of 1 presentation, the target shown in block 1,",
                  "block 1 the score", "one row per block 0-1,"},
                 {"57 trial blocks", "and 56-57", "block 0-57", "blocks 1-57"}},
        HelpCase{"no target",
                 {"--set", "schedule.target_blocks=", "--help"},
                 {"57 trial blocks", "the target shown in no block"},
                 {"and 56-57"}}));

// Help for an experiment that cannot be read says why in one line, as a run
// with it would.
TEST(BatchHelpOfExperiment, OfAnExperimentThatCannotBeReadIsRefused) {
    // A plain test, outside the table, because it expects status 2 where the table's cases expect
    // 0. The table's tests run under the name Table/BatchHelpOfExperiment, so the shared suite
    // name does not clash.
    const BatchResult help = RunBatch({"--experiment", "nowhere.toml", "--help"});
    EXPECT_TRUE(help.endedNormallyWith(2)) << help.err;
    // The experiment has to be read before anything is printed, so not even a part of the help may
    // come out.
    EXPECT_EQ(help.out, "");
    ASSERT_EQ(Lines(help.err).size(), 1u) << help.err;
    EXPECT_THAT(help.err, HasSubstr("nowhere.toml"));
}

}  // namespace
}  // namespace kelvane
