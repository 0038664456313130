// `kelvane-batch fit` as a user meets it: bad input refused in one line before
// any run, and a fit that repeats to the byte, whatever the thread count, and
// that its manifest's --repeat confirms.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "experiment/experiment_file.h"
#include "tests/batch/batch_process.h"

namespace kelvane {
namespace {

using testing::BatchResult;
using testing::FolderEntries;
using ::testing::HasSubstr;
using testing::Lines;
using testing::ReadFile;
using testing::RunBatch;
using ::testing::StartsWith;
using testing::WriteFile;

// A small network and a short schedule, so that an evaluation takes milliseconds.
const QStringList kSmall{"--set", "network.units=16",
                         "--set", "test.blanked_units=3",
                         "--set", "schedule.blocks=12",
                         "--set", "schedule.presentations=10",
                         "--set", "schedule.target_presentations=5",
                         "--set", "schedule.target_blocks=2-4",
                         "--set", "display.chart_from=1"};

// Observed means of blocks 1..12, forgetting after the target blocks 2-4, in
// units of their own (a linear link maps the scores onto them).
const std::string kData =
    "block,mean,sem\n1,10,2\n2,30,2\n3,45,2\n4,55,2\n5,50,2\n6,46,2\n7,43,2\n8,41,2\n"
    "9,40,2\n10,39,2\n11,38,2\n12,38,2\n";

// Two patterns drawn at random; the small schedule's target blocks show A.
const std::string kTwoPatterns =
    "name = \"two patterns\"\n[[pattern]]\nname = \"A\"\n[[pattern]]\nname = \"B\"\n";

// The fields of a CSV line that quotes none.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

class FitCli : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    BatchResult fit(const QStringList& extra, const std::string& data = kData) const {
        WriteFile(path("data.csv"), data);
        return RunBatch(QStringList{"fit", "--quiet", "--data", "data.csv", "--seed", "3", "--runs",
                                    "8", "--max-evaluations", "12"} +
                            kSmall + extra,
                        dir.path());
    }

    // Fits again as `manifest` records, comparing every byte.
    BatchResult repeat(const QString& manifest) const {
        return RunBatch({"fit", "--quiet", "--repeat", manifest}, dir.path());
    }

    QTemporaryDir dir;
};

struct BadInput {
    const char* what;
    std::string data;
    QStringList free;
    const char* message;
};

// Each refused with exit status 2 and one line naming the problem, before any
// run: no output is written.
TEST_F(FitCli, BadInputIsRefusedInOneLineBeforeAnyRun) {
    const QStringList rate{"--free", "learning.rate=0.01:0.2"};
    WriteFile(path("two.toml"), kTwoPatterns);
    const QStringList twoPatterns = rate + QStringList{"--experiment", "two.toml"};
    const std::vector<BadInput> cases = {
        {"no block column", "step,mean\n1,2\n", rate, "no block column"},
        {"no mean column", "block,value\n1,2\n", rate, "no mean column"},
        {"a block outside the experiment", "block,mean\n1,2\n13,2\n", rate,
         "data.csv:3: block 13 is outside the experiment"},
        {"a negative block", "block,mean\n-1,2\n", rate, "block -1 is outside"},
        {"a non-numeric mean", "block,mean\n1,2\n2,high\n", rate,
         "data.csv:3: mean must be a finite number; found 'high'"},
        {"a non-numeric block", "block,mean\n1.5,2\n", rate, "block must be a whole number"},
        {"a zero sem", "block,mean,sem\n1,2,0\n", rate, "sem must be above 0"},
        {"a negative sem", "block,mean,sem\n1,2,-0.5\n", rate, "sem must be above 0"},
        {"a condition column that is not a key", "block,mean,colour\n1,2,red\n", rate,
         "the column colour is neither block, mean, sem nor pattern, and not an experiment key"},
        {"a pattern the experiment does not have", "block,mean,pattern\n1,2,A\n", rate,
         "data.csv:2: pattern 'A' is not one of the experiment's patterns (target)"},
        {"a pattern that one of several is not", "block,pattern,mean\n1,A,2\n1,C,2\n", twoPatterns,
         "data.csv:3: pattern 'C' is not one of the experiment's patterns (A, B)"},
        {"several patterns and no pattern column", "block,mean\n1,2\n", twoPatterns,
         "data.csv:1: the experiment has 2 patterns (A, B); a pattern column must say which"},
        {"a condition column setting a free key", "block,mean,learning.rate\n1,2,0.1\n", rate,
         "sets a key that --free varies"},
        {"a condition value the key refuses", "block,mean,settling.cycles\n1,2,0\n", rate,
         "data.csv:2: settling.cycles"},
        {"a free key that is not real-valued",
         kData,
         {"--free", "settling.cycles=10:50"},
         "settling.cycles is not real-valued"},
        {"a free key that is not a key",
         kData,
         {"--free", "learning.rat=0.01:0.2"},
         "unknown key learning.rat; did you mean learning.rate?"},
        {"LOW equal to HIGH", kData, {"--free", "learning.rate=0.1:0.1"}, "LOW must be below HIGH"},
        {"LOW above HIGH", kData, {"--free", "learning.rate=0.2:0.1"}, "LOW must be below HIGH"},
        {"a range outside the key's values",
         kData,
         {"--free", "learning.rate=-0.1:0.2"},
         "LOW -0.1 is not an allowed value"},
        {"a start outside the range",
         kData,
         {"--free", "learning.rate=0.01:0.2:0.5"},
         "START must lie from LOW to HIGH"},
        {"a range that is not a number",
         kData,
         {"--free", "learning.rate=low:0.2"},
         "LOW must be a finite number"},
        {"no free key", kData, {}, "--free: needed"},
        {"a key free twice",
         kData,
         {"--free", "learning.rate=0.01:0.2", "--free", "learning.rate=0:1"},
         "is already free"},
        {"an unknown method",
         kData,
         {"--free", "learning.rate=0.01:0.2", "--method", "simplex"},
         "--method simplex: expected GLOBAL+LOCAL"},
        {"a chart that is neither PNG nor SVG",
         kData,
         {"--free", "learning.rate=0.01:0.2", "--chart", "chart.pdf"},
         "must end in .png or .svg"},
        {"an output in a missing folder",
         kData,
         {"--free", "learning.rate=0.01:0.2", "--summary", "none/summary.csv"},
         "its folder does not exist"},
    };
    for (const BadInput& c : cases) {
        const BatchResult result =
            fit(c.free + QStringList{"--out", "fit.toml", "--trace", "trace.csv"}, c.data);
        EXPECT_TRUE(result.endedNormallyWith(2)) << c.what << ": " << result.err;
        const std::vector<std::string> lines = Lines(result.err);
        ASSERT_EQ(lines.size(), 1U) << c.what << ": " << result.err;
        EXPECT_THAT(lines[0], StartsWith("kelvane-batch: fit: ")) << c.what;
        EXPECT_THAT(lines[0], HasSubstr(c.message)) << c.what;
        EXPECT_EQ(FolderEntries(dir.path()), (QStringList{"data.csv", "two.toml"})) << c.what;
    }
}

TEST_F(FitCli, ARepeatedFitIsTheSameToTheByteForEveryThreadCount) {
    const QStringList free{"--free", "learning.rate=0.01:0.2", "--link", "linear"};
    const QStringList outputs{"--out",     "fit.toml",  "--trace",
                              "trace.csv", "--summary", "summary.csv"};
    std::vector<std::string> first;
    for (const char* threads : {"1", "2", "3"}) {
        const BatchResult result = fit(free + outputs + QStringList{"--threads", threads});
        ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
        const std::vector<std::string> files = {
            ReadFile(path("fit.toml")), ReadFile(path("trace.csv")), ReadFile(path("summary.csv")),
            ReadFile(path("fit.manifest.toml"))};
        if (first.empty())
            first = files;
        else
            EXPECT_EQ(files, first) << threads << " threads";
    }
    // The trace has a row per evaluation; the fitted experiment reads back
    // with the best value, and says the link's coefficients.
    EXPECT_EQ(Lines(first[1]).size(), 13U);
    EXPECT_THAT(first[0], HasSubstr("# link: linear, observed = a * score + b with a = "));
    const Experiment fitted = LoadExperiment(path("fit.toml").toStdString());
    const double rate = fitted.parameters.model.learningRate;
    EXPECT_GE(rate, 0.01);
    EXPECT_LE(rate, 0.2);
    EXPECT_THAT(first[0],
                HasSubstr("--free learning.rate=0.01:0.2 --runs 8 --seed 3 --link linear"));

    const BatchResult repeated = repeat("fit.manifest.toml");
    EXPECT_TRUE(repeated.endedNormallyWith(0)) << repeated.err;
    EXPECT_THAT(repeated.err, HasSubstr("every byte is the same"));

    // A changed output is found.
    WriteFile(path("trace.csv"), first[1] + "99,local,0.1,1,1,0\n");
    const BatchResult changed = repeat("fit.manifest.toml");
    EXPECT_TRUE(changed.endedNormallyWith(3)) << changed.err;
    EXPECT_THAT(changed.err, HasSubstr("trace.csv has changed"));

    // Other data than the recorded are refused before any run.
    WriteFile(path("data.csv"), kData + "12,37,2\n");
    const BatchResult otherData = repeat("fit.manifest.toml");
    EXPECT_TRUE(otherData.endedNormallyWith(2)) << otherData.err;
    EXPECT_THAT(otherData.err, HasSubstr("is not the data the fit of fit.manifest.toml read"));
}

// Conditions from columns named by keys: each runs with its value, and the
// summary gives the model's value beside the observed one in each.
TEST_F(FitCli, ConditionColumnsAreFittedJointly) {
    const std::string data =
        "schedule.target_blocks,block,mean\n\"2-4\",5,1.0\n\"2-4\",8,0.5\n\"6\",8,1.2\n";
    const BatchResult result =
        fit({"--free", "learning.rate=0.01:0.2", "--summary", "summary.csv"}, data);
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    const std::vector<std::string> summary = Lines(ReadFile(path("summary.csv")));
    ASSERT_EQ(summary.size(), 4U);
    EXPECT_EQ(summary[0],
              "schedule.target_blocks,block,n,model_mean,model_sem,fitted,observed,observed_sem");
    EXPECT_THAT(summary[1], StartsWith("2-4,5,8,"));
    EXPECT_THAT(summary[3], StartsWith("6,8,8,"));
    EXPECT_THAT(summary[3], HasSubstr(",1.2,"));
}

// A pattern column: each row is compared with its own pattern's score, and
// the summary names the pattern beside the observed value.
TEST_F(FitCli, APatternColumnMatchesEachRowToItsPattern) {
    WriteFile(path("two.toml"), kTwoPatterns);
    const std::string data = "block,pattern,mean\n1,A,0.5\n1,B,0.1\n5,A,1.0\n8,B,0.3\n";
    const BatchResult result = fit({"--free", "learning.rate=0.01:0.2", "--experiment", "two.toml",
                                    "--summary", "summary.csv"},
                                   data);
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    const std::vector<std::string> summary = Lines(ReadFile(path("summary.csv")));
    ASSERT_EQ(summary.size(), 5U);
    EXPECT_EQ(summary[0], "block,pattern,n,model_mean,model_sem,fitted,observed,observed_sem");
    EXPECT_THAT(summary[1], StartsWith("1,A,8,"));
    EXPECT_THAT(summary[2], StartsWith("1,B,8,"));
    EXPECT_THAT(summary[4], StartsWith("8,B,8,"));
    // The two rows of block 1 are two patterns' scores of the same networks.
    EXPECT_NE(summary[1].substr(6), summary[2].substr(6));
}

// A summary written by kelvane-batch --summary is data as it stands: of one
// pattern, of several (with its pattern column), and with rows of blocks no
// run reached, which are left out. Each row of the fit's summary is a row of
// the data with its mean and sem.
TEST_F(FitCli, TheBatchToolsOwnSummaryIsFittedAsItIs) {
    WriteFile(path("two.toml"), kTwoPatterns);
    const QStringList two{"--experiment", "two.toml"};
    for (const auto& [name, experiment] :
         {std::pair{"one.csv", QStringList{}}, std::pair{"two.csv", two}}) {
        const BatchResult made =
            RunBatch(QStringList{"--quiet", "--summary", name, "--runs", "6", "--seed", "40"} +
                         kSmall + experiment,
                     dir.path());
        ASSERT_TRUE(made.endedNormallyWith(0)) << made.err;
    }
    // Blocks 10-12 as the tool writes a block no run reached.
    std::string gaps;
    for (const std::string& line : Lines(ReadFile(path("one.csv")))) {
        const bool late =
            line.starts_with("10,") || line.starts_with("11,") || line.starts_with("12,");
        gaps += late ? line.substr(0, line.find(',')) + ",0,0,,,,,\n" : line + '\n';
    }
    struct Case {
        const char* what;
        std::string data;
        QStringList experiment;
        const char* header;
        std::size_t rows;
    };
    const std::vector<Case> cases = {
        {"one pattern",
         ReadFile(path("one.csv")),
         {},
         "block,n,model_mean,model_sem,fitted,observed,observed_sem",
         13},
        {"two patterns", ReadFile(path("two.csv")), two,
         "block,pattern,n,model_mean,model_sem,fitted,observed,observed_sem", 26},
        {"blocks no run reached",
         gaps,
         {},
         "block,n,model_mean,model_sem,fitted,observed,observed_sem",
         10},
    };
    for (const Case& c : cases) {
        const BatchResult result =
            fit(QStringList{"--free", "learning.rate=0.01:0.2", "--summary", "fitted.csv"} +
                    c.experiment,
                c.data);
        ASSERT_TRUE(result.endedNormallyWith(0)) << c.what << ": " << result.err;
        const std::vector<std::string> fitted = Lines(ReadFile(path("fitted.csv")));
        ASSERT_EQ(fitted.size(), c.rows + 1) << c.what;
        EXPECT_EQ(fitted[0], c.header) << c.what;
        // In the data's order, each row the summary has a mean and sem for:
        // its block, and its mean and sem as observed and observed_sem.
        const std::vector<std::string> data = Lines(c.data);
        const std::vector<std::string> header = Fields(data[0]);
        const auto column = [&](const char* name) {
            return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) -
                                            header.begin());
        };
        std::size_t row = 1;
        for (std::size_t line = 1; line < data.size(); ++line) {
            const std::vector<std::string> observed = Fields(data[line]);
            if (observed[column("mean")].empty())
                continue;
            ASSERT_LT(row, fitted.size()) << c.what;
            const std::vector<std::string> fields = Fields(fitted[row++]);
            EXPECT_EQ(fields.front(), observed[0]) << c.what << ": " << data[line];
            EXPECT_EQ(fields[fields.size() - 2], observed[column("mean")]) << c.what;
            EXPECT_EQ(fields.back(), observed[column("sem")]) << c.what;
        }
        EXPECT_EQ(row, fitted.size()) << c.what;
    }
}

// Data the tool made itself, from learning.rate 0.06 over 400 networks, give
// the rate back when fitted on 100 others: the tolerance of the engine's own
// recovery test (docs/fitting.md).
TEST_F(FitCli, AFitOfTheToolsSummaryRecoversTheRateItWasMadeWith) {
    const BatchResult made =
        RunBatch(QStringList{"--quiet", "--summary", "truth.csv", "--runs", "400", "--seed",
                             "10000", "--set", "learning.rate=0.06"} +
                     kSmall,
                 dir.path());
    ASSERT_TRUE(made.endedNormallyWith(0)) << made.err;
    const BatchResult result =
        RunBatch(QStringList{"fit", "--quiet", "--data", "truth.csv", "--seed", "1", "--runs",
                             "100", "--max-evaluations", "30", "--free", "learning.rate=0.01:0.2",
                             "--out", "fit.toml"} +
                     kSmall,
                 dir.path());
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    const Experiment fitted = LoadExperiment(path("fit.toml").toStdString());
    EXPECT_NEAR(fitted.parameters.model.learningRate, 0.06, 0.015);
}

// The trace keeps each evaluation of values asked for before (the local stage
// starts at the global stage's best point), with the earlier evaluation's
// numbers, in the trace's columns of old.
TEST_F(FitCli, TheTraceKeepsTheEvaluationsThatRepeatAnEarlierOne) {
    const BatchResult result = fit({"--free", "learning.rate=0.01:0.2", "--trace", "trace.csv"});
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    const std::vector<std::string> trace = Lines(ReadFile(path("trace.csv")));
    ASSERT_EQ(trace.size(), 13U);
    EXPECT_EQ(trace[0], "evaluation,stage,learning.rate,objective,a,b");
    // The value of the free key, and the numbers it gave.
    std::map<std::string, std::string> first;
    int repeats = 0;
    for (std::size_t i = 1; i < trace.size(); ++i) {
        const std::string& row = trace[i];
        const std::size_t valueFrom = row.find(',', row.find(',') + 1) + 1;
        const std::size_t valueTo = row.find(',', valueFrom);
        const std::string value = row.substr(valueFrom, valueTo - valueFrom);
        const std::string numbers = row.substr(valueTo);
        const auto earlier = first.find(value);
        if (earlier == first.end()) {
            first.emplace(value, numbers);
        } else {
            EXPECT_EQ(numbers, earlier->second) << row;
            ++repeats;
        }
    }
    EXPECT_GT(repeats, 0);
}

// The chart a person sees: the observed points in navy over the model's red
// curve, on a picture of the batch chart's size; --repeat redraws the same bytes.
TEST_F(FitCli, TheChartShowsTheObservedPointsOverTheCurve) {
    KELVANE_SKIP_WITHOUT_CHARTS();
    const BatchResult result =
        fit({"--free", "learning.rate=0.01:0.2", "--link", "linear", "--chart", "chart.png"});
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    const QImage chart(path("chart.png"));
    ASSERT_EQ(chart.size(), QSize(1280, 768));
    int navy = 0;
    int red = 0;
    for (int y = 200; y < chart.height() - 120; ++y) {
        for (int x = 260; x < chart.width(); ++x) {
            const QColor colour = chart.pixelColor(x, y);
            navy += colour == QColor(0, 0, 128) ? 1 : 0;
            red += colour == QColor(255, 0, 0) ? 1 : 0;
        }
    }
    // Twelve dots of 9 logical pixels (18 image pixels) across, and the line.
    EXPECT_GT(navy, 12 * 150);
    EXPECT_GT(red, 1000);
    const BatchResult repeated = repeat("chart.manifest.toml");
    EXPECT_TRUE(repeated.endedNormallyWith(0)) << repeated.err;
    EXPECT_THAT(repeated.err, HasSubstr("chart.png"));
}

// With several patterns each curve is drawn in its pattern's colour, the
// batch chart's, with a legend beside the plot: a picture a legend wider.
TEST_F(FitCli, TheChartOfTwoPatternsDrawsEachInItsColour) {
    KELVANE_SKIP_WITHOUT_CHARTS();
    WriteFile(path("two.toml"), kTwoPatterns);
    const std::string data = "block,pattern,mean\n1,A,0.5\n1,B,0.1\n5,A,1.0\n8,B,0.3\n";
    const BatchResult result = fit(
        {"--free", "learning.rate=0.01:0.2", "--experiment", "two.toml", "--chart", "chart.png"},
        data);
    ASSERT_TRUE(result.endedNormallyWith(0)) << result.err;
    const QImage chart(path("chart.png"));
    ASSERT_EQ(chart.size(), QSize(1680, 768));
    int red = 0;
    int blue = 0;
    for (int y = 120; y < chart.height() - 120; ++y) {
        for (int x = 130; x < 1250; ++x) {
            const QColor colour = chart.pixelColor(x, y);
            red += colour == QColor(255, 0, 0) ? 1 : 0;
            blue += colour == QColor(0, 114, 178) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 1000);
    EXPECT_GT(blue, 1000);
}

}  // namespace
}  // namespace kelvane
