// kelvane-batch as a user meets it: a separate process, its files, its messages
// and its exit status.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include <QElapsedTimer>
#include <QThread>

#include "results/chart_format.h"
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
using testing::WriteFile;

// The end of the line that closes a batch which lost more than a tenth of its runs.
const std::string kFaultShare =
    "runs stopped on a floating-point fault \\([0-9]+%\\); long schedules and some settings "
    "overflow: see docs/model\\.md#runs-that-stop";

class BatchCli : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

// The first run of --seed 1 is the window's run with seed 1, whose scores an
// independent implementation fixed to the last digit.
TEST_F(BatchCli, SeedOneRunOneGivesTheGoldenScores) {
    const BatchResult result = RunBatch({"--seed", "1", "--runs", "1", "--quiet", "--out",
                                         path("runs.csv"), "--summary", path("summary.csv")});
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    EXPECT_EQ(result.out, "");

    const std::vector<std::string> rows = Lines(ReadFile(path("runs.csv")));
    ASSERT_EQ(rows.size(), 59u);
    EXPECT_EQ(rows[0], "run,seed,attempts,block,score,status");
    EXPECT_EQ(rows[1], "1,1,2,0,-0.17168779829760403,ok");
    EXPECT_EQ(rows[2], "1,1,2,1,-0.21470054120492268,ok");
    EXPECT_EQ(rows[3], "1,1,2,2,-0.00065103937684368881,ok");
    EXPECT_EQ(rows[57], "1,1,2,56,1.0324789660997797,ok");
    EXPECT_EQ(rows[58], "1,1,2,57,0.94928070347174554,ok");

    // One run: the mean is the score, and nothing that needs two runs is given.
    const std::vector<std::string> summary = Lines(ReadFile(path("summary.csv")));
    ASSERT_EQ(summary.size(), 59u);
    EXPECT_EQ(summary[0], "block,target,n,mean,sd,sem,ci95_low,ci95_high");
    EXPECT_EQ(summary[1], "0,0,1,-0.17168779829760403,,,,");
    EXPECT_EQ(summary[58], "57,1,1,0.94928070347174554,,,,");
}

// Runs are computed in parallel but written in run order; the seeds cross 2^32
// and wrap to 0.
TEST_F(BatchCli, EveryThreadCountWritesTheSameBytes) {
    auto batch = [&](const char* threads) {
        const QString stem = QStringLiteral("t%1-").arg(QString::fromUtf8(threads));
        const BatchResult result =
            RunBatch(QStringList{"--seed", "4294967290", "--runs", "24", "--threads", threads,
                                 "--quiet", "--out", dir.filePath(stem + "runs.csv"), "--summary",
                                 dir.filePath(stem + "summary.csv")} +
                     ChartOption(dir.filePath(stem + "chart.svg")));
        EXPECT_TRUE(result.endedNormallyWith(0)) << result.err;
        return std::vector<std::string>{ReadFile(dir.filePath(stem + "runs.csv")),
                                        ReadFile(dir.filePath(stem + "summary.csv")),
                                        ReadFile(dir.filePath(stem + "chart.svg"))};
    };
    const auto one = batch("1");
    const auto two = batch("2");
    const auto five = batch("5");
    EXPECT_EQ(one, two);
    EXPECT_EQ(one, five);

    const std::vector<std::string> rows = Lines(one[0]);
    ASSERT_GT(rows.size(), 24u * 2);
    EXPECT_THAT(rows[1], ::testing::StartsWith("1,4294967290,"));
    // Run 7 is the first after the wrap.
    bool sawSeedZero = false;
    for (const std::string& row : rows)
        sawSeedZero = sawSeedZero || row.rfind("7,0,", 0) == 0;
    EXPECT_TRUE(sawSeedZero);
}

// Seed 180 overflows in block 1: the fault is a row of data, the batch goes on.
TEST_F(BatchCli, RunStoppedByAFaultIsDataAndTheBatchGoesOn) {
    const BatchResult result = RunBatch({"--seed", "179", "--runs", "3", "--quiet", "--out",
                                         path("runs.csv"), "--summary", path("summary.csv")});
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    EXPECT_THAT(result.err, HasSubstr("1 of 3 runs was stopped by a floating-point fault"));
    EXPECT_THAT(result.err, HasSubstr("seeds: 180"));
    // A third of the runs is more than a tenth.
    EXPECT_THAT(Lines(result.err).back(),
                ::testing::MatchesRegex("kelvane-batch: 1 of 3 " + kFaultShare));

    const std::vector<std::string> rows = Lines(ReadFile(path("runs.csv")));
    std::vector<std::string> secondRun;
    for (const std::string& row : rows) {
        if (row.rfind("2,", 0) == 0)
            secondRun.push_back(row);
    }
    ASSERT_EQ(secondRun.size(), 2u);
    EXPECT_THAT(secondRun[0], ::testing::MatchesRegex("2,180,1,0,-?[0-9.e-]+,ok"));
    EXPECT_EQ(secondRun[1], "2,180,1,1,,overflow");
    // The third run follows in full.
    EXPECT_EQ(rows.size(), 1u + 58 + 2 + 58);
    EXPECT_THAT(rows.back(), ::testing::StartsWith("3,181,"));

    const std::vector<std::string> summary = Lines(ReadFile(path("summary.csv")));
    EXPECT_THAT(summary[1], ::testing::StartsWith("0,0,3,"));
    EXPECT_THAT(summary[2], ::testing::StartsWith("1,0,2,"));
}

// 400 blocks without the target overflow in most runs: one line at the very end
// says how many and where to read why; standard output is the summary alone.
TEST_F(BatchCli, ABatchThatLosesMostRunsToFaultsSaysSoAtTheEnd) {
    const QStringList longSchedule{"--seed",
                                   "1",
                                   "--runs",
                                   "20",
                                   "--quiet",
                                   "--set",
                                   "schedule.blocks=400",
                                   "--set",
                                   "schedule.target_blocks="};
    const BatchResult result = RunBatch(longSchedule);
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_GE(lines.size(), 2u) << result.err;
    EXPECT_THAT(lines.back(),
                ::testing::MatchesRegex("kelvane-batch: [0-9]+ of 20 " + kFaultShare));
    EXPECT_THAT(lines[lines.size() - 2],
                HasSubstr("were stopped by a floating-point fault; seeds:"));

    const BatchResult toFile = RunBatch(longSchedule + QStringList{"--summary", path("s.csv")});
    ASSERT_TRUE(toFile.endedNormallyWith(0)) << toFile.err;
    EXPECT_EQ(result.out, ReadFile(path("s.csv")));
}

// One faulted run of ten is exactly a tenth: its seed is listed, nothing more.
TEST_F(BatchCli, ATenthOfTheRunsFaultedGivesNoWarning) {
    const BatchResult result = RunBatch({"--seed", "179", "--runs", "10", "--quiet"});
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    EXPECT_EQ(result.err,
              "kelvane-batch: 1 of 10 runs was stopped by a floating-point fault; seeds: 180\n");
}

TEST_F(BatchCli, WithoutFilesTheSummaryGoesToStandardOutput) {
    const BatchResult toStdout = RunBatch({"--seed", "11", "--runs", "3", "--quiet"});
    ASSERT_TRUE(toStdout.endedNormallyWith(0)) << toStdout.err;
    const BatchResult toFile =
        RunBatch({"--seed", "11", "--runs", "3", "--quiet", "--summary", path("s.csv")});
    ASSERT_TRUE(toFile.endedNormallyWith(0)) << toFile.err;
    EXPECT_EQ(toStdout.out, ReadFile(path("s.csv")));
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(Lines(toStdout.out).size(), 59u);
}

// A batch seeded from the clock says its seed, and that seed repeats it.
TEST_F(BatchCli, ClockSeedIsPrintedAndRepeatsTheBatch) {
    const BatchResult first = RunBatch({"--runs", "2", "--quiet"});
    ASSERT_TRUE(first.endedNormallyWith(0)) << first.err;
    const std::string marker = "kelvane-batch: seed ";
    const auto at = first.err.find(marker);
    ASSERT_NE(at, std::string::npos) << first.err;
    const std::string seed = first.err.substr(
        at + marker.size(), first.err.find(' ', at + marker.size()) - (at + marker.size()));

    const BatchResult again =
        RunBatch({"--runs", "2", "--quiet", "--seed", QString::fromStdString(seed)});
    ASSERT_TRUE(again.endedNormallyWith(0)) << again.err;
    EXPECT_EQ(again.out, first.out);
    // The same report, without the seed line: a clock seed may draw a run that
    // faults (about 1 in 100), and both batches then report it alike.
    std::string firstWithoutSeed = first.err;
    firstWithoutSeed.erase(at, first.err.find('\n', at) + 1 - at);
    EXPECT_EQ(again.err, firstWithoutSeed);
}

TEST(BatchCliInfo, HelpAndVersionEndWell) {
    const BatchResult help = RunBatch({"--help"});
    EXPECT_TRUE(help.endedNormallyWith(0));
    EXPECT_THAT(help.out, HasSubstr("--runs N"));
    EXPECT_THAT(help.out, HasSubstr("Student's t"));
    // The smallest values that can give a score: three blanked units and a cue.
    EXPECT_THAT(help.out, HasSubstr("Allowed: an integer from 3 to network.units - 1."));
    EXPECT_THAT(help.out, HasSubstr("Allowed: an integer from 4 to 2048."));
    EXPECT_THAT(help.out, HasSubstr("docs/model.md#runs-that-stop"));
    const BatchResult version = RunBatch({"--version"});
    EXPECT_TRUE(version.endedNormallyWith(0));
    EXPECT_THAT(version.out, ::testing::MatchesRegex("kelvane-batch [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

// The help's words with one space between each two, so that a phrase is found
// wherever the lines break and however far a column is indented.
std::string Joined(const std::string& help) {
    std::string text;
    std::istringstream words(help);
    for (std::string word; words >> word;)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// What a newcomer looks for in the help: the commands, the tables of an
// experiment file with their keys, and the keys inside the tables.
TEST(BatchCliInfo, HelpNamesTheCommandsTheTablesAndTheirKeys) {
    const struct {
        QStringList arguments;
        std::vector<std::string> phrases;
    } cases[] = {
        {{"--help"},
         {"Commands, each with a --help of its own:", "kelvane-batch fit Fit real-valued keys",
          "kelvane-batch merge Join the shards of a batch", "[[segment]]: name, units",
          "[[pattern]]: name, parts, values, file, blanked",
          "[[phase]]: name, blocks, presentations, show, times",
          "preparation.patterns (default: the first pattern)",
          std::string("Keys inside the tables, by position counting from 1, for --set and "
                      "--sweep: phase.N.blocks, phase.N.presentations, phase.N.times, "
                      "phase.N.name, pattern.N.blanked, segment.N.units"),
          "docs/patterns.md tells them in full"}},
        {{"fit", "--help"},
         {"--runs N Networks run for every candidate, per condition, 1 to 1000000 (default 100)",
          "--free KEY=LOW:HIGH[:START] ... A real-valued key", "--threads T Worker threads",
          "--max-evaluations N Evaluations in all, 1 to 1000000 (default 200)", "--bootstrap B",
          "--link LINK", "--method METHOD", "docs/fitting.md"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const BatchResult help = RunBatch(c.arguments);
        ASSERT_TRUE(help.endedNormallyWith(0)) << help.err;
        const std::string text = Joined(help.out);
        for (const std::string& phrase : c.phrases)
            EXPECT_THAT(text, HasSubstr(phrase));
    }
}

// The fit command's help speaks as the tool's own does: what an option takes,
// not the option parser's types, checks and defaults ("UINT:UINT in [1 -
// 1000000]=100").
TEST(BatchCliInfo, FitHelpHasNoParserAnnotations) {
    const BatchResult help = RunBatch({"fit", "--help"});
    ASSERT_TRUE(help.endedNormallyWith(0)) << help.err;
    for (const char* annotation : {"UINT", "INT", "TEXT", "FLOAT", " in [", ":{", "=100", "=none"})
        EXPECT_THAT(help.out, ::testing::Not(HasSubstr(annotation))) << annotation;
}

// In the tool's help and in its commands', each option stands clear of its
// description: two spaces apart on one line, or the description on the lines
// below, indented further. The manual page is generated from this help and
// reads an option line the same way.
TEST(BatchCliInfo, EveryOptionStandsClearOfItsDescription) {
    for (const QStringList& arguments :
         {QStringList{"--help"}, QStringList{"merge", "--help"}, QStringList{"fit", "--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const BatchResult help = RunBatch(arguments);
        ASSERT_TRUE(help.endedNormallyWith(0));
        std::vector<std::string> lines;
        std::istringstream text(help.out);
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        bool inList = false;
        int options = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line == "Options:" || line == "Positionals:") {
                inList = true;
                continue;
            }
            if (line.empty())
                inList = false;
            if (!inList || line.rfind("  ", 0) != 0 || line[2] == ' ')
                continue;
            ++options;
            if (line.find("  ", 2) != std::string::npos)
                continue;
            ASSERT_LT(i + 1, lines.size()) << line;
            EXPECT_EQ(lines[i + 1].rfind("    ", 0), 0u)
                << "no description below, nor two spaces before it: " << line;
        }
        EXPECT_GE(options, 6);
    }
}

struct BadInput {
    std::vector<const char*> arguments;
    // What the one line on standard error must say.
    std::vector<const char*> says;
};

void PrintTo(const BadInput& input, std::ostream* os) {
    for (const char* argument : input.arguments)
        *os << argument << ' ';
}

class BatchBadInput : public ::testing::TestWithParam<BadInput> {};

// Each bad command line is refused before any run: one line naming the option
// and what it allows, status 2, no file created, an existing file untouched.
TEST_P(BatchBadInput, IsRefusedInOneLineAndLeavesNoFile) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("keep.csv"), "earlier results\n");
    QStringList arguments{"--quiet", "--runs", "2"};
    for (const char* argument : GetParam().arguments)
        arguments << QString::fromUtf8(argument);
    // The case's own --runs, if any, must be the only one.
    if (arguments.count("--runs") > 1)
        arguments.remove(1, 2);
    // A tool without charts refuses a chart it could draw before it looks at its file.
    if (const qsizetype chart = arguments.indexOf("--chart");
        chart >= 0 && chart + 1 < arguments.size() &&
        ChartFormatOf(arguments[chart + 1].toStdString()))
        KELVANE_SKIP_WITHOUT_CHARTS();

    const BatchResult result = RunBatch(arguments, dir.path());
    EXPECT_TRUE(result.endedNormallyWith(2)) << result.err;
    EXPECT_EQ(result.out, "");
    ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_THAT(result.err, ::testing::StartsWith("kelvane-batch: "));
    for (const char* words : GetParam().says)
        EXPECT_THAT(result.err, HasSubstr(words));
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"keep.csv"});
    EXPECT_EQ(ReadFile(dir.filePath("keep.csv")), "earlier results\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchBadInput,
    ::testing::Values(
        BadInput{{"--runs", "0"}, {"--runs", "1 to 1000000"}},
        BadInput{{"--runs", "-3"}, {"--runs", "'-3'", "1 to 1000000"}},
        BadInput{{"--runs", "abc"}, {"--runs", "'abc'", "1 to 1000000"}},
        BadInput{{"--runs", "1000001"}, {"--runs", "1 to 1000000"}},
        BadInput{{"--runs", "0x10"}, {"--runs", "1 to 1000000"}},
        BadInput{{"--seed", "4294967296"}, {"--seed", "0 to 4294967295"}},
        BadInput{{"--seed", "-1"}, {"--seed", "0 to 4294967295"}},
        BadInput{{"--threads", "0"}, {"--threads", "1 to 256"}},
        BadInput{{"--runs"}, {"--runs", "needs a value", "1 to 1000000"}},
        BadInput{{"--seed", "1", "--seed", "2"}, {"--seed", "more than once"}},
        BadInput{{"--bogus"}, {"--bogus", "unknown option", "--runs"}},
        // A carriage return the shell passed is shown escaped, on the one line.
        BadInput{{"--set", "learning.rate\r"}, {"--set: 'learning.rate\\r' is not KEY=VALUE"}},
        BadInput{{"--sweep", "learning.rate\r"}, {"--sweep: 'learning.rate\\r' is not KEY=V1"}},
        BadInput{{"stray"}, {"'stray'", "unexpected argument"}},
        BadInput{{"--quiet=yes"}, {"--quiet", "takes no value"}},
        BadInput{{"--quiet=no", "--seed", "1"}, {"--quiet", "takes no value"}},
        BadInput{{"--set"}, {"--set", "needs a value", "KEY=VALUE"}},
        BadInput{{"--out=keep.csv", "--chart"}, {"--chart", "needs a value", ".png or .svg"}},
        BadInput{{"--runs", "3", "--runs", "4"}, {"--runs", "more than once"}},
        BadInput{{"--out", "keep.csv", "--chart", ""}, {"--chart", "file name is empty"}},
        BadInput{{"--out", "keep.csv", "--summary", "missing/summary.csv"},
                 {"--summary", "'", "missing'", "does not exist"}},
        BadInput{{"--out", "keep.csv", "--chart", "/proc/kelvane-chart.png"},
                 {"--chart", "'/proc'", "not writable"}},
        BadInput{{"--out", "."}, {"--out", "not a regular file"}},
        BadInput{{"--out", ""}, {"--out", "file name is empty"}},
        BadInput{{"--out", "keep.csv", "--chart", "chart.jpg"}, {"--chart", ".png or .svg"}},
        BadInput{{"--chart", "chart"}, {"--chart", ".png or .svg"}},
        BadInput{{"--out", "keep.csv", "--summary", "./keep.csv"},
                 {"--summary", "same file as --out"}},
        BadInput{{"--sweep", "learning.rate="}, {"--sweep learning.rate", "no values"}},
        BadInput{{"--sweep", "learning.rate=0.03,,0.05"},
                 {"--sweep learning.rate", "value 2", "is empty"}},
        BadInput{{"--set", "learning.rate=0.03", "--sweep", "learning.rate=0.04,0.05"},
                 {"--sweep learning.rate", "also given by --set"}},
        BadInput{{"--sweep", "learning.rat=0.03,0.05"},
                 {"--sweep", "unknown key learning.rat", "learning.rate?"}},
        BadInput{{"--sweep", "settling.cycles=50,0"},
                 {"--sweep settling.cycles", "1 to 100000", "found 0"}},
        // Keys swept together.
        BadInput{{"--sweep", "learning.rate,settling.cycles=0.03,20;0.06"},
                 {"--sweep learning.rate,settling.cycles", "1 value for 2 keys"}},
        BadInput{{"--sweep", "learning.rate,learning.rate=0.03,0.04"},
                 {"--sweep", "learning.rate is named twice"}},
        BadInput{{"--sweep", "learning.rate,learning.rat=0.03,0.04"},
                 {"--sweep", "unknown key learning.rat"}},
        BadInput{{"--sweep", "learning.rate=0.03", "--sweep", "learning.rate=0.05"},
                 {"--sweep learning.rate", "swept twice"}},
        BadInput{{"--set", "schedule.target_blocks=5", "--set", "display.chart_from=26", "--sweep",
                  "schedule.blocks=30,20"},
                 {"--sweep schedule.blocks=20", "display.chart_from"}},
        BadInput{{"--shard", "0/3", "--seed", "1", "--out", "r.csv"},
                 {"--shard", "'0/3'", "1 <= K <= N"}},
        BadInput{{"--shard", "4/3", "--seed", "1", "--out", "r.csv"},
                 {"--shard", "'4/3'", "1 <= K <= N"}},
        BadInput{{"--shard", "1/0", "--seed", "1", "--out", "r.csv"},
                 {"--shard", "'1/0'", "1 <= K <= N"}},
        BadInput{{"--shard", "1/3", "--out", "r.csv"}, {"--shard", "needs --seed"}},
        BadInput{{"--shard", "1/3", "--seed", "1"}, {"--shard", "needs --out"}},
        BadInput{{"--shard", "3/3", "--seed", "1", "--out", "r.csv"},
                 {"--shard", "3 shards of 2 runs"}},
        BadInput{{"--manifest", "m.toml"}, {"--manifest", "writes none"}},
        BadInput{{"--out-dir", "x"}, {"--out-dir", "with --repeat only"}},
        BadInput{{"--repeat", "m.toml"}, {"--repeat", "--runs cannot go with it"}}));

struct WriteFailure {
    const char* option;
    const char* file;
    const char* runs;
    rlim_t sizeLimit;
};

void PrintTo(const WriteFailure& c, std::ostream* os) { *os << c.option; }

class BatchWriteFailure : public ::testing::TestWithParam<WriteFailure> {};

// A full disk, played by a file size limit: the batch says which file failed
// and why, ends with status 1 and leaves the old file as it was.
TEST_P(BatchWriteFailure, IsReportedAndKeepsTheOldFile) {
    const WriteFailure& c = GetParam();
    if (std::string_view(c.option) == "--chart")
        KELVANE_SKIP_WITHOUT_CHARTS();
    QTemporaryDir dir;
    WriteFile(dir.filePath(c.file), "earlier results\n");
    QProcess process;
    process.setWorkingDirectory(dir.path());
    const rlim_t sizeLimit = c.sizeLimit;
    process.setChildProcessModifier([sizeLimit] {
        // Ignored, the limit makes write() fail instead of ending the process.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{sizeLimit, sizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(testing::BatchProgram(),
                  {"--seed", "1", "--runs", c.runs, "--quiet", c.option, c.file});
    ASSERT_TRUE(process.waitForFinished(60'000));
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(err, std::string("kelvane-batch: ") + c.option + ": writing '" + c.file +
                       "' failed (File too large)\n");
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{c.file});
    EXPECT_EQ(ReadFile(dir.filePath(c.file)), "earlier results\n");
}

INSTANTIATE_TEST_SUITE_P(Files, BatchWriteFailure,
                         ::testing::Values(
                             // Found at the first failed write, not after all the runs.
                             WriteFailure{"--out", "runs.csv", "100000", 64 * 1024},
                             WriteFailure{"--summary", "summary.csv", "3", 3 * 1024},
                             WriteFailure{"--chart", "chart.png", "3", 8 * 1024}));

class BatchInterrupt : public ::testing::TestWithParam<int> {};

// A stopped batch keeps the old file as it was and leaves nothing else behind,
// and ends by the signal, so that a calling script sees the interruption.
TEST_P(BatchInterrupt, DiscardsEveryFileAndKeepsTheOldOne) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("runs.csv"), "earlier results\n");
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(testing::BatchProgram(),
                  QStringList{"--runs", "100000", "--threads", "2", "--out", "runs.csv",
                              "--summary", "summary.csv"} +
                      ChartOption("chart.png"));
    ASSERT_TRUE(process.waitForStarted());
    // The seed line comes once the files are open and the runs begin.
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    while (!err.contains("seed ") && clock.elapsed() < 20'000) {
        process.waitForReadyRead(1'000);
        err += process.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("seed ")) << err.toStdString();
    QThread::msleep(300);
    ::kill(static_cast<pid_t>(process.processId()), GetParam());
    ASSERT_TRUE(process.waitForFinished(20'000));
    err += process.readAllStandardError();

    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_THAT(err.toStdString(), HasSubstr("interrupted"));
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"runs.csv"});
    EXPECT_EQ(ReadFile(dir.filePath("runs.csv")), "earlier results\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchInterrupt, ::testing::Values(SIGINT, SIGTERM));

// The largest file that process `pid` holds open in `folder`, found through
// its descriptors: a file in progress may have no name in the folder at all.
std::int64_t LargestOpenFileIn(pid_t pid, const QString& folder) {
    namespace fs = std::filesystem;
    const std::string prefix = QDir(folder).canonicalPath().toStdString() + '/';
    std::int64_t largest = -1;
    std::error_code error;
    fs::directory_iterator fd("/proc/" + std::to_string(pid) + "/fd", error);
    for (; !error && fd != fs::directory_iterator(); fd.increment(error)) {
        std::error_code unreadable;
        const std::string target = fs::read_symlink(fd->path(), unreadable).string();
        struct stat info {};
        // stat follows the descriptor to its file, named or not.
        if (!unreadable && target.rfind(prefix, 0) == 0 && ::stat(fd->path().c_str(), &info) == 0)
            largest = std::max<std::int64_t>(largest, info.st_size);
    }
    return largest;
}

// Whether the folder's file system can make files without a name, which is
// how a file in progress stays out of sight until it is complete.
bool HasUnnamedFiles(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// SIGKILL cannot be caught: nothing of the batch runs after it. The old --out
// must still be there byte for byte, and the files that did not exist must
// still not exist, rather than stand there half written.
TEST(BatchKilled, LeavesTheOldFileWholeAndNoPartialOne) {
    QTemporaryDir dir;
    std::string old = "run,seed,attempts,block,score,status\n";
    for (int row = 0; row < 2000; ++row)
        old += "1,7,1," + std::to_string(row % 58) + ",0.125,ok\n";
    WriteFile(dir.filePath("runs.csv"), old);

    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(testing::BatchProgram(),
                  QStringList{"--seed", "1", "--runs", "100000", "--threads", "2", "--quiet",
                              "--out", "runs.csv", "--summary", "summary.csv"} +
                      ChartOption("chart.png"));
    ASSERT_TRUE(process.waitForStarted());
    const auto pid = static_cast<pid_t>(process.processId());

    // Mid-way: the new runs.csv already holds more than the old one did.
    const auto midway = static_cast<std::int64_t>(old.size()) + 64 * 1024;
    QElapsedTimer clock;
    clock.start();
    while (LargestOpenFileIn(pid, dir.path()) < midway && clock.elapsed() < 60'000 &&
           process.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_GE(LargestOpenFileIn(pid, dir.path()), midway) << "the batch wrote too little";
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(process.waitForFinished(20'000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);

    EXPECT_EQ(ReadFile(dir.filePath("runs.csv")), old);
    const QStringList entries = FolderEntries(dir.path());
    EXPECT_FALSE(entries.contains("summary.csv"));
    EXPECT_FALSE(entries.contains("chart.png"));
    // Where files can be made without a name, not even a temporary one is left.
    if (HasUnnamedFiles(dir.path())) {
        EXPECT_EQ(entries.join(QLatin1Char(' ')).toStdString(), "runs.csv");
    }
}

}  // namespace
}  // namespace kelvane
