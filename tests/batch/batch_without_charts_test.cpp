// kelvane-batch built without Qt (as for 64-bit Arm), beside the tool with
// charts of the same build: every file it writes has the same bytes, shards,
// merge and --repeat work as they do with charts, and a chart, asked for in
// any way, is refused before any run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/batch/batch_process.h"

namespace kelvane {
namespace {

using testing::BatchProgramWithoutCharts;
using testing::BatchResult;
using testing::FolderEntries;
using ::testing::HasSubstr;
using testing::Lines;
using testing::ReadFile;
using testing::RunBatch;

// One row of the table. Both tools get the same arguments, and files names the outputs, relative
// to each run's folder, whose contents are compared. An output left out of files is still checked
// by name, but not byte for byte.
struct SameFiles {
    const char* name;
    std::vector<const char*> arguments;
    std::vector<const char*> files;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SameFiles. Without it a failure would show the raw bytes of the struct instead of the row's
// name.
void PrintTo(const SameFiles& c, std::ostream* os) { *os << c.name; }

class BatchWithoutCharts : public ::testing::TestWithParam<SameFiles> {};

// The reference run takes RunBatch's default program, which is the tool with charts only while
// KELVANE_BATCH_WITHOUT_CHARTS is unset or empty.
TEST_P(BatchWithoutCharts, WritesTheBytesOfTheToolWithCharts) {
    QStringList arguments;
    for (const char* argument : GetParam().arguments)
        arguments << QString::fromUtf8(argument);
    // A folder for each run lets both use the same relative names without one overwriting the
    // other's files.
    QTemporaryDir withCharts;
    QTemporaryDir without;
    const BatchResult reference = RunBatch(arguments, withCharts.path());
    ASSERT_TRUE(reference.endedNormallyWith(0)) << reference.err;
    const BatchResult result = RunBatch(arguments, without.path(), BatchProgramWithoutCharts());
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;

    EXPECT_EQ(FolderEntries(without.path()), FolderEntries(withCharts.path()));
    for (const char* file : GetParam().files) {
        const std::string bytes = ReadFile(withCharts.filePath(file));
        // ReadFile gives an empty string for a file it cannot open, so without this check two
        // missing files would count as equal.
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(ReadFile(without.filePath(file)), bytes) << file;
    }
}

// The manifest takes its name from the --out file, or from the --summary file where that is the
// only output, as in SummaryAlone. The lambda turns each row's name into the test's suffix, so
// names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchWithoutCharts,
    ::testing::Values(
        SameFiles{"Batch",
                  {"--seed", "3", "--runs", "4", "--quiet", "--out", "runs.csv", "--summary",
                   "summary.csv"},
                  {"runs.csv", "summary.csv", "runs.manifest.toml"}},
        SameFiles{
            "Sweep",
            {"--seed", "3", "--runs", "2", "--quiet", "--sweep", "learning.rate=0.03,0.06",
             "--sweep", "settling.cycles=20,40", "--out", "runs.csv", "--summary", "summary.csv"},
            {"runs.csv", "summary.csv", "runs.manifest.toml"}},
        SameFiles{"Shard",
                  {"--seed", "3", "--runs", "5", "--quiet", "--shard", "2/2", "--out", "runs.csv"},
                  {"runs.csv", "runs.manifest.toml"}},
        SameFiles{"SummaryAlone",
                  {"--seed", "3", "--runs", "2", "--quiet", "--summary", "summary.csv"},
                  {"summary.csv", "summary.manifest.toml"}}),
    [](const auto& info) { return info.param.name; });

// A batch made by the tool with charts, and the same batch in two shards.
class BatchWithoutChartsBesideShards : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on all these
    // outputs.
    void SetUp() override {
        QDir(dir.path()).mkpath("whole");
        QDir(dir.path()).mkpath("charted");
        ASSERT_TRUE(RunBatch(kBatch + QStringList{"--out", "whole/runs.csv", "--summary",
                                                  "whole/summary.csv"},
                             dir.path())
                        .endedNormallyWith(0));
        // This manifest records a chart, which RefusesEveryChart needs for its --repeat case. Its
        // own folder keeps it from replacing whole/runs.manifest.toml.
        ASSERT_TRUE(RunBatch(kBatch + QStringList{"--out", "charted/runs.csv", "--chart",
                                                  "charted/chart.svg"},
                             dir.path())
                        .endedNormallyWith(0));
        // The shards come from the tool without charts and the whole batch from the other, so the
        // merge test compares across both. Shard "1" runs as 1/2 and writes shard-1.csv.
        for (const char* shard : {"1", "2"}) {
            const BatchResult result =
                RunWithoutCharts(kBatch + QStringList{"--shard", QString("%1/2").arg(shard),
                                                      "--out", QString("shard-%1.csv").arg(shard)});
            ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
        }
    }

    BatchResult RunWithoutCharts(const QStringList& arguments) const {
        return RunBatch(arguments, dir.path(), BatchProgramWithoutCharts());
    }

    // The whole batch and its shards must share these arguments, or the merged files could not
    // match.
    const QStringList kBatch{
        "--seed", "11", "--runs", "3", "--quiet", "--sweep", "learning.rate=0.03,0.06"};
    // These names follow from the --out names in SetUp; merge is given the manifests, not the CSV
    // files.
    const QStringList kShards{"shard-1.manifest.toml", "shard-2.manifest.toml"};
    QTemporaryDir dir;
};

TEST_F(BatchWithoutChartsBesideShards, MergesTheShardsIntoTheWholeBatchByteForByte) {
    QDir(dir.path()).mkpath("merged");
    const BatchResult result = RunWithoutCharts(
        QStringList{"merge"} + kShards +
        QStringList{"--out", "merged/runs.csv", "--summary", "merged/summary.csv"});
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    for (const char* file : {"runs.csv", "summary.csv", "runs.manifest.toml"})
        EXPECT_EQ(ReadFile(dir.filePath(QString("merged/") + file)),
                  ReadFile(dir.filePath(QString("whole/") + file)))
            << file;
}

TEST_F(BatchWithoutChartsBesideShards, RepeatsTheBatchOfTheToolWithCharts) {
    // The separate --out-dir leaves the recorded outputs in whole/ untouched.
    const BatchResult result =
        RunWithoutCharts({"--repeat", "whole/runs.manifest.toml", "--out-dir", "again"});
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    EXPECT_THAT(result.err, HasSubstr("every byte is the same as recorded"));
}

// Each way of asking for a chart ends with status 2 and one line that says the
// build has none, having written nothing.
TEST_F(BatchWithoutChartsBesideShards, RefusesEveryChart) {
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--runs", "2", "--chart", "chart.png"},
         "--chart: this build of kelvane-batch has no charts"},
        {{"--runs", "2", "--out", "runs.csv", "--chart", "chart.svg"}, "--chart: this build"},
        {{"--repeat", "charted/runs.manifest.toml", "--out-dir", "again"},
         "--repeat: charted/runs.manifest.toml records a chart, and this build"},
        {QStringList{"merge"} + kShards + QStringList{"--out", "m.csv", "--chart", "m.png"},
         "merge: --chart: this build of kelvane-batch has no charts"},
    };
    // Taken after SetUp, so the fixture's own files are part of the baseline.
    const QStringList before = FolderEntries(dir.path());
    for (const auto& c : cases) {
        const BatchResult result = RunWithoutCharts(c.arguments);
        EXPECT_TRUE(result.endedNormallyWith(2)) << c.says << ": " << result.err;
        EXPECT_EQ(result.out, "");
        // ElementsAre with a single matcher also fails on a second line of errors.
        EXPECT_THAT(Lines(result.err), ::testing::ElementsAre(HasSubstr(c.says)));
        EXPECT_THAT(result.err, HasSubstr("(it was built without Qt)"));
        // --repeat makes its folder before the tool reads any further.
        QStringList entries = FolderEntries(dir.path());
        // This does nothing while the folder is absent, and the merge case still finds the one
        // left by the --repeat case before it.
        entries.removeOne("again");
        EXPECT_EQ(entries, before) << c.says;
        // FolderEntries does not look into subfolders, so the contents need their own check. A
        // folder that does not exist lists as empty, which lets the cases before --repeat pass.
        EXPECT_EQ(FolderEntries(dir.filePath("again")), QStringList{}) << c.says;
    }
}

}  // namespace
}  // namespace kelvane
