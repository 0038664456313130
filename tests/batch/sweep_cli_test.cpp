// Sweeps, manifests, --repeat, shards and merge as a user meets them: the
// built kelvane-batch as a separate process, its files and its messages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/batch/batch_process.h"

namespace kelvane {
namespace {

using testing::BatchResult;
using testing::ChartOption;
using testing::FolderEntries;
using ::testing::HasSubstr;
using testing::Lines;
using testing::ReadFile;
using testing::RunBatch;
using testing::ToolDrawsCharts;
using testing::WriteFile;

// A short schedule, so that a batch of a few conditions takes a moment.
const QStringList kShort{"--quiet",
                         "--seed",
                         "7",
                         "--runs",
                         "6",
                         "--set",
                         "schedule.blocks=12",
                         "--set",
                         "display.chart_from=3",
                         "--set",
                         "schedule.target_blocks=6-8"};
// Two keys of two values each are crossed into four conditions; with the six runs of kShort that
// makes 24 runs.
const QStringList kSweep{"--sweep", "learning.rate=0.03,0.06", "--sweep", "settling.cycles=20,40"};

// Gives each test an empty folder in which batches are kept apart by subfolder. A test calls
// batch() with a name and then files() with the same name to read back what was written, so two
// batches are compared by comparing two lists of bytes.
class SweepCli : public ::testing::Test {
protected:
    // A full path, as most batches here are started without a working folder of their own.
    QString path(const QString& name) const { return dir.filePath(name); }

    // A batch writing runs.csv, summary.csv and chart.svg into the folder `name`.
    BatchResult batch(const QString& name, const QStringList& extra) const {
        // Made before the tool starts, because all the outputs go inside it.
        QDir(dir.path()).mkpath(name);
        // The extra arguments follow the short schedule, so a test can add further --set and
        // --sweep options to it. The file names are the same in each folder, which lets manifests
        // of different folders be compared byte for byte.
        return RunBatch(kShort + extra +
                        QStringList{"--out", path(name + "/runs.csv"), "--summary",
                                    path(name + "/summary.csv")} +
                        ChartOption(path(name + "/chart.svg")));
    }
    // The bytes of the four files of a batch: runs, summary, chart and manifest.
    std::vector<std::string> files(const QString& name) const {
        // The tests use these places by number: 0 runs, 1 summary, 2 chart, 3 manifest. The
        // manifest is named after the runs file, the first output given.
        return {ReadFile(path(name + "/runs.csv")), ReadFile(path(name + "/summary.csv")),
                ReadFile(path(name + "/chart.svg")), ReadFile(path(name + "/runs.manifest.toml"))};
    }

    QTemporaryDir dir;
};

// Each condition of a sweep is judged on its own: the long schedule that loses
// most of its runs to faults gets the closing line, the short one does not.
TEST_F(SweepCli, OnlyTheConditionThatLosesMostRunsToFaultsIsNamedAtTheEnd) {
    // The short schedule is left out, as this test needs its own block counts; chart_from=1 lies
    // within both 20 and 400 blocks.
    const BatchResult result = RunBatch({"--quiet", "--seed", "1", "--runs", "20", "--set",
                                         "schedule.target_blocks=", "--set", "display.chart_from=1",
                                         "--sweep", "schedule.blocks=20,400"});
    // Losing most runs to faults is not a failure of the batch: it still ends with 0 and only says
    // so.
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_FALSE(lines.empty());
    // MatchesRegex has to match the whole line, so the pattern ends in .* to allow for the advice
    // after the percentage. The number of lost runs is left open.
    EXPECT_THAT(lines.back(),
                ::testing::MatchesRegex("kelvane-batch: schedule\\.blocks=400: [0-9]+ of 20 runs "
                                        "stopped on a floating-point fault \\([0-9]+%\\); .*"));
    EXPECT_THAT(result.err, ::testing::Not(HasSubstr("schedule.blocks=20: ")));
}

// Tidy data: each condition's rows are those of the batch that sets its values,
// behind a column per swept key, the first key varying slowest. Run k of every
// condition has the same seed.
TEST_F(SweepCli, EqualsTheSeparateBatchesRowForRow) {
    const BatchResult sweep = batch("sweep", kSweep);
    ASSERT_TRUE(sweep.endedNormallyWith(0)) << sweep.err;
    // The expected files are put together here from separate batches, beginning with a header that
    // has the swept keys in front of the usual columns.
    std::vector<std::string> runs{
        "learning.rate,settling.cycles,run,seed,attempts,block,score,status"};
    std::vector<std::string> summary{
        "learning.rate,settling.cycles,block,target,n,mean,sd,sem,ci95_low,ci95_high"};
    // The nesting gives the row order: the rate is the first key, so it is the outer loop.
    // Swapping the loops would put 0.06,20 before 0.03,40 and fail the comparison.
    for (const char* rate : {"0.03", "0.06"}) {
        for (const char* cycles : {"20", "40"}) {
            const QString stem = QStringLiteral("single-%1-%2").arg(rate, cycles);
            const BatchResult single =
                batch(stem, {"--set", QStringLiteral("learning.rate=%1").arg(rate), "--set",
                             QStringLiteral("settling.cycles=%1").arg(cycles)});
            ASSERT_TRUE(single.endedNormallyWith(0)) << single.err;
            // The swept values are written as they were typed, for example "0.03,20," before each
            // row of that batch.
            const std::string prefix = std::string(rate) + "," + cycles + ",";
            const auto singleRuns = Lines(files(stem)[0]);
            const auto singleSummary = Lines(files(stem)[1]);
            // Twelve blocks and block 0 make 13 rows a run: 6 x 13 = 78 rows and a header in the
            // runs file, 13 rows and a header in the summary.
            ASSERT_EQ(singleRuns.size(), 1u + 6 * 13);
            ASSERT_EQ(singleSummary.size(), 1u + 13);
            // Starts at 1 to leave out the header of the separate batch.
            for (std::size_t i = 1; i < singleRuns.size(); ++i)
                runs.push_back(prefix + singleRuns[i]);
            for (std::size_t i = 1; i < singleSummary.size(); ++i)
                summary.push_back(prefix + singleSummary[i]);
        }
    }
    // Whole files are compared, so a missing, repeated or misplaced row fails as a wrong value
    // does.
    EXPECT_EQ(Lines(files("sweep")[0]), runs);
    EXPECT_EQ(Lines(files("sweep")[1]), summary);
}

// Keys swept together: each condition the batch of its values set, a column
// per key, and --repeat makes the same bytes again.
TEST_F(SweepCli, KeysSweptTogetherEqualTheSeparateBatchesAndRepeat) {
    // Commas join the keys and the values of one condition, and semicolons part the conditions.
    // This makes two conditions, 0.03 with 20 and 0.06 with 40, not the four of a crossed sweep.
    const BatchResult sweep =
        batch("together", {"--sweep", "learning.rate,settling.cycles=0.03,20;0.06,40"});
    ASSERT_TRUE(sweep.endedNormallyWith(0)) << sweep.err;
    std::vector<std::string> runs{
        "learning.rate,settling.cycles,run,seed,attempts,block,score,status"};
    for (const auto& [rate, cycles] : {std::pair{"0.03", "20"}, std::pair{"0.06", "40"}}) {
        const QString stem = QStringLiteral("alone-%1").arg(rate);
        ASSERT_TRUE(batch(stem, {"--set", QStringLiteral("learning.rate=%1").arg(rate), "--set",
                                 QStringLiteral("settling.cycles=%1").arg(cycles)})
                        .endedNormallyWith(0));
        const auto alone = Lines(files(stem)[0]);
        for (std::size_t i = 1; i < alone.size(); ++i)
            runs.push_back(std::string(rate) + "," + cycles + "," + alone[i]);
    }
    EXPECT_EQ(Lines(files("together")[0]), runs);
    // The manifest has to record that the keys go together; without that a repeat would cross them
    // into four conditions.
    EXPECT_THAT(files("together")[3], HasSubstr("with_previous = true"));

    const BatchResult again = RunBatch(
        {"--repeat", path("together/runs.manifest.toml"), "--out-dir", path("again"), "--quiet"});
    EXPECT_TRUE(again.endedNormallyWith(0)) << again.err;
    // The manifests are compared too, which works only while a manifest holds nothing that depends
    // on the folder it was written to.
    EXPECT_EQ(files("again"), files("together"));
}

// Conditions and runs are spread over the threads; the bytes are the same.
TEST_F(SweepCli, EveryThreadCountWritesTheSameBytes) {
    // The 24 runs do not divide evenly among five threads, so the threads cannot all have equal
    // shares.
    for (const char* threads : {"1", "2", "5"}) {
        const BatchResult result =
            batch(QStringLiteral("t%1").arg(threads), kSweep + QStringList{"--threads", threads});
        ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    }
    // The list includes the manifest, so the number of threads must not be recorded there.
    EXPECT_EQ(files("t1"), files("t2"));
    EXPECT_EQ(files("t1"), files("t5"));
    EXPECT_THAT(files("t1")[3], HasSubstr("key = \"settling.cycles\"\nvalues = [\"20\", \"40\"]"));
}

// Without --sweep the files keep their columns; the manifest comes beside the
// first output with the hash of each, and not at all when nothing is written.
TEST_F(SweepCli, EveryBatchWritesAManifestBesideItsFiles) {
    // No runs file is asked for, so the summary is the first output and the manifest is named
    // s.manifest.toml after it.
    const BatchResult result =
        RunBatch(kShort + QStringList{"--summary", path("s.csv")} + ChartOption(path("c.png")));
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    EXPECT_EQ(Lines(ReadFile(path("s.csv")))[0], "block,target,n,mean,sd,sem,ci95_low,ci95_high");
    const std::string manifest = ReadFile(path("s.manifest.toml"));
    EXPECT_THAT(manifest, HasSubstr("first_seed = 7\nruns = 6"));
    EXPECT_THAT(manifest, HasSubstr("set = [\"schedule.blocks=12\", \"display.chart_from=3\", "
                                    "\"schedule.target_blocks=6-8\"]"));
    if (ToolDrawsCharts())
        EXPECT_THAT(manifest, HasSubstr("kind = \"chart\"\nfile = \"c.png\"\nsha256 = \""));
    // Every key, not only those set.
    EXPECT_THAT(manifest, HasSubstr("[settling]\ncycles = 50\nrate = 0.3\n"));

    // A second folder, used as the working folder, so that any file the tool wrote under a
    // relative name would be seen in it.
    QTemporaryDir quiet;
    const BatchResult toStdout = RunBatch(kShort, quiet.path());
    ASSERT_TRUE(toStdout.endedNormallyWith(0)) << toStdout.err;
    EXPECT_EQ(FolderEntries(quiet.path()), QStringList{});

    const BatchResult named =
        RunBatch(kShort + QStringList{"--out", path("r.csv"), "--manifest", path("how.toml")});
    ASSERT_TRUE(named.endedNormallyWith(0)) << named.err;
    // The output was given by its full path but is recorded relative to the manifest's folder.
    EXPECT_THAT(ReadFile(path("how.toml")), HasSubstr("file = \"r.csv\""));
    // A name given with --manifest takes the place of the usual one and does not add a second
    // file.
    EXPECT_FALSE(QFile::exists(path("r.manifest.toml")));
}

TEST_F(SweepCli, RepeatWritesTheSameBytesAndReportsAChangedFile) {
    ASSERT_TRUE(batch("first", kSweep).endedNormallyWith(0));
    // The thread count may be chosen anew for a repeat, as it has no effect on the bytes.
    const BatchResult again = RunBatch({"--repeat", path("first/runs.manifest.toml"), "--out-dir",
                                        path("again"), "--quiet", "--threads", "3"});
    ASSERT_TRUE(again.endedNormallyWith(0)) << again.err;
    EXPECT_THAT(again.err, HasSubstr("every byte is the same"));
    EXPECT_EQ(files("again"), files("first"));

    // A file changed after the batch: the repeat says which, and ends with 3.
    WriteFile(path("first/summary.csv"), files("first")[1] + "0,0,0,,,,,\n");
    const BatchResult changed = RunBatch(
        {"--repeat", path("first/runs.manifest.toml"), "--out-dir", path("changed"), "--quiet"});
    EXPECT_TRUE(changed.endedNormallyWith(3)) << changed.err;
    EXPECT_THAT(changed.err, HasSubstr("first/summary.csv has changed since"));
    // The bytes made again still match the hashes in the manifest, so the edited summary is the
    // only thing to report.
    EXPECT_EQ(Lines(changed.err).size(), 1u) << changed.err;

    // A repeat whose bytes differ from the record.
    std::string manifest = files("again")[3];
    // The 10 is the length of the text searched for, up to and including the opening quote, so the
    // position is that of the first hash digit. The first hash is that of the runs file.
    const auto at = manifest.find("sha256 = \"") + 10;
    // A SHA-256 hash is 64 hex digits. Putting in as many zeros keeps the manifest readable, so
    // the repeat runs and finds the difference at the end.
    manifest.replace(at, 64, std::string(64, '0'));
    QDir(dir.path()).mkdir("forged");
    WriteFile(path("forged/runs.manifest.toml"), manifest);
    const BatchResult differs = RunBatch(
        {"--repeat", path("forged/runs.manifest.toml"), "--out-dir", path("differs"), "--quiet"});
    // Not a refusal: the manifest is well formed, and the mismatch shows only once the runs have
    // been made again.
    EXPECT_TRUE(differs.endedNormallyWith(3)) << differs.err;
    EXPECT_THAT(differs.err, HasSubstr("the runs file differs from runs.csv"));
}

// An experiment complete only with its sweep: chart_from lies beyond the
// blocks until the sweep sets more of them.
TEST_F(SweepCli, RepeatsASweepThatCompletesTheExperiment) {
    // The swept values 60 and 61 both reach chart_from=60. A check made before the sweep is
    // applied would refuse this experiment, in the first batch or in its repeat.
    const BatchResult first = RunBatch(
        {"--quiet", "--seed", "3", "--runs", "2", "--set", "schedule.target_blocks=2", "--set",
         "display.chart_from=60", "--sweep", "schedule.blocks=60,61", "--summary", path("s.csv")});
    ASSERT_TRUE(first.endedNormallyWith(0)) << first.err;
    const BatchResult again =
        RunBatch({"--repeat", path("s.manifest.toml"), "--out-dir", path("again"), "--quiet"});
    EXPECT_TRUE(again.endedNormallyWith(0)) << again.err;
    EXPECT_EQ(ReadFile(path("again/s.csv")), ReadFile(path("s.csv")));
}

// One edit that spoils a good manifest, and what the tool must then say.
struct RepeatRefusal {
    const char* name;
    // Replaces a line of a good manifest.
    const char* line;
    // Takes the place of the matched text only; the rest of the line stays. In OtherVersion the
    // new text ends in #", which turns the old version number into a TOML comment.
    const char* by;
    // Each of these must occur in the message, in whatever order.
    std::vector<const char*> says;
};

void PrintTo(const RepeatRefusal& c, std::ostream* os) { *os << c.name; }

class RepeatRefuses : public ::testing::TestWithParam<RepeatRefusal> {};

// Writes a true manifest with a short batch, changes one piece of it and saves it as m.toml in the
// same folder, so that the edit is the only reason for a refusal.
TEST_P(RepeatRefuses, AManifestItCannotRepeat) {
    QTemporaryDir dir;
    ASSERT_TRUE(
        RunBatch(kShort + QStringList{"--summary", dir.filePath("s.csv")}).endedNormallyWith(0));
    std::string manifest = ReadFile(dir.filePath("s.manifest.toml"));
    const auto at = manifest.find(GetParam().line);
    // If the manifest's wording changes, the case stops here. Otherwise replace() would be called
    // with npos and throw.
    ASSERT_NE(at, std::string::npos);
    manifest.replace(at, std::string(GetParam().line).size(), GetParam().by);
    WriteFile(dir.filePath("m.toml"), manifest);
    const BatchResult result = RunBatch({"--repeat", "m.toml", "--out-dir", "out"}, dir.path());
    EXPECT_TRUE(result.endedNormallyWith(2)) << result.err;
    ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
    for (const char* words : GetParam().says)
        EXPECT_THAT(result.err, HasSubstr(words));
    // The refusal must come before any output is written.
    EXPECT_FALSE(QFile::exists(dir.filePath("out/s.csv")));
}

// NoSeed deletes its text and leaves an empty line. BadExperiment relies on 50 being the default
// for settling.cycles, which kShort does not set.
INSTANTIATE_TEST_SUITE_P(
    Table, RepeatRefuses,
    ::testing::Values(
        RepeatRefusal{"OtherVersion",
                      "version = \"",
                      "version = \"9.9.9\" #\"",
                      {"9.9.9", "does not promise to repeat", "version 9.9.x"}},
        RepeatRefusal{"OtherFormat", "format = 1", "format = 2", {"m.toml:3", "format 2"}},
        RepeatRefusal{"NoSeed", "first_seed = 7", "", {"batch.first_seed is missing"}},
        RepeatRefusal{"BadExperiment", "cycles = 50", "cycles = 0", {"settling.cycles", "found 0"}},
        RepeatRefusal{"NotToml", "[batch]", "[batch", {"m.toml:", "not a manifest"}}));

TEST(RepeatRefusesTo, ReadAMissingManifestOrTakeOtherOptions) {
    QTemporaryDir dir;
    const BatchResult missing = RunBatch({"--repeat", "missing.toml"}, dir.path());
    EXPECT_TRUE(missing.endedNormallyWith(2));
    EXPECT_THAT(missing.err, HasSubstr("missing.toml: cannot be read"));
    // The manifest is missing here too, yet the message is about --seed: the options are checked
    // before the file is read.
    const BatchResult seed = RunBatch({"--repeat", "missing.toml", "--seed", "3"}, dir.path());
    EXPECT_TRUE(seed.endedNormallyWith(2));
    EXPECT_THAT(seed.err, HasSubstr("--seed cannot go with it"));
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{});
}

// Without --out-dir the repeat would write r.csv over the very file it is to compare with, so it
// must refuse and leave those bytes alone.
TEST(RepeatRefusesTo, WriteOverTheFilesItChecks) {
    QTemporaryDir dir;
    ASSERT_TRUE(RunBatch(kShort + QStringList{"--out", "r.csv"}, dir.path()).endedNormallyWith(0));
    const std::string before = ReadFile(dir.filePath("r.csv"));
    const BatchResult result = RunBatch({"--repeat", "r.manifest.toml"}, dir.path());
    EXPECT_TRUE(result.endedNormallyWith(2)) << result.err;
    EXPECT_THAT(result.err, HasSubstr("give --out-dir"));
    EXPECT_EQ(ReadFile(dir.filePath("r.csv")), before);
}

// A sweep in three shards, each writing its runs and manifest.
class Shards : public SweepCli {
protected:
    // The unsharded batch is the reference for the merge. Each shard is given the same full set of
    // options and differs only in --shard and its output; as it writes no summary or chart, the
    // merge has to make both from the runs.
    void SetUp() override {
        ASSERT_TRUE(batch("whole", kSweep).endedNormallyWith(0));
        for (int k = 1; k <= 3; ++k) {
            const BatchResult shard = RunBatch(
                kShort + kSweep +
                QStringList{"--shard", QStringLiteral("%1/3").arg(k), "--out",
                            path(QStringLiteral("shard-%1.csv").arg(k)), "--threads", "2"});
            ASSERT_TRUE(shard.endedNormallyWith(0)) << shard.err;
        }
    }
    QString manifest(int k) const { return path(QStringLiteral("shard-%1.manifest.toml").arg(k)); }
    // The folder merged must be made by the test beforehand. The outputs have the same file names
    // as those of the whole batch, so that the two manifests can be equal.
    BatchResult merge(const QStringList& shards) const {
        return RunBatch(
            QStringList{"merge"} + shards +
            QStringList{"--out", path("merged/runs.csv"), "--summary", path("merged/summary.csv")} +
            ChartOption(path("merged/chart.svg")));
    }
};

TEST_F(Shards, MergeToTheUnshardedBatchByteForByte) {
    QDir(dir.path()).mkdir("merged");
    // In any order, by manifest or by runs file.
    const BatchResult result = merge({manifest(3), path("shard-1.csv"), manifest(2)});
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    const std::vector<std::string> whole = files("whole");
    const std::vector<std::string> merged = files("merged");
    EXPECT_EQ(merged[0], whole[0]);
    EXPECT_EQ(merged[1], whole[1]);
    EXPECT_EQ(merged[2], whole[2]);
    // The merged manifest keeps no trace of the shards: it is the one the whole batch wrote.
    EXPECT_EQ(merged[3], whole[3]);
    // Six runs in three shards: runs 1-2, 3-4, 5-6 of each condition.
    EXPECT_THAT(ReadFile(path("shard-2.csv")), HasSubstr("\n0.06,40,4,10,"));
    // The row looked for above is run 4, with seed 7 + 3 = 10, the last run of shard 2. Run 5 is
    // the first of shard 3 and must not be here.
    EXPECT_THAT(ReadFile(path("shard-2.csv")), ::testing::Not(HasSubstr("\n0.06,40,5,")));
}

TEST_F(Shards, MergeRefusesWhatIsNotOneWholeBatch) {
    QDir(dir.path()).mkdir("merged");
    // Another batch's third shard: another seed.
    QStringList other = kShort + kSweep;
    // Changes the value that follows --seed, from 7 to 8, and leaves all else equal, so the seed
    // is the only ground for refusing this shard.
    other[other.indexOf("--seed") + 1] = "8";
    ASSERT_TRUE(RunBatch(other + QStringList{"--shard", "3/3", "--out", path("other-3.csv")})
                    .endedNormallyWith(0));
    // A damaged copy of the first shard.
    QDir(dir.path()).mkdir("damaged");
    // The manifest is copied unchanged and still holds the hash of the undamaged rows. It names
    // its runs file relative to itself, so it leads to the copy beside it.
    WriteFile(path("damaged/shard-1.manifest.toml"), ReadFile(manifest(1)));
    std::string rows = ReadFile(path("shard-1.csv"));
    // Flips the lowest bit of the second character before the last comma, in the score of the last
    // row. A digit stays a digit, for example 4 becomes 5, and the length is unchanged, so the
    // file still reads well and only the hash shows the damage.
    rows[rows.rfind(',') - 2] ^= 1;
    WriteFile(path("damaged/shard-1.csv"), rows);

    struct Case {
        QStringList shards;
        std::vector<const char*> says;
    };
    // The cases cover no shard at all, one missing, one given twice, one of another batch, one
    // damaged, a batch that was never sharded, and a runs file without its manifest.
    const std::vector<Case> cases{
        {{}, {"give the manifests of the shards"}},
        {{manifest(1), manifest(3)}, {"shard 2/3 is missing"}},
        {{manifest(1), manifest(2), manifest(2), manifest(3)}, {"shard 2/3 is given twice"}},
        {{manifest(1), manifest(2), path("other-3.manifest.toml")},
         {"shards of different batches", "the first seed"}},
        {{path("damaged/shard-1.manifest.toml"), manifest(2), manifest(3)}, {"damaged", "SHA-256"}},
        {{path("whole/runs.manifest.toml")}, {"a whole batch, not of a shard"}},
        {{path("nothing.csv")}, {"no manifest beside it"}},
    };
    for (const Case& c : cases) {
        const BatchResult result = merge(c.shards);
        EXPECT_TRUE(result.endedNormallyWith(2)) << c.shards.join(' ').toStdString() << result.err;
        EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
        for (const char* words : c.says)
            EXPECT_THAT(result.err, HasSubstr(words)) << c.shards.join(' ').toStdString();
        // The folder exists and is shared by the cases, so it must be empty after each one: a
        // refused merge leaves no partial output.
        EXPECT_EQ(FolderEntries(path("merged")), QStringList{});
    }
}

}  // namespace
}  // namespace kelvane
