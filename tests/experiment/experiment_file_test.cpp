// Experiment files that are right: the shipped ones, the defaults, and the
// round trip through ExperimentToToml.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/parameter_values.h"
#include "tests/experiment/temp_folder.h"

namespace kelvane {
namespace {

const std::filesystem::path kExperiments = KELVANE_EXPERIMENTS_DIR;

// Reads the text from memory, so no x.toml has to exist; the name is what error messages begin
// with.
Experiment Parse(std::string_view text) { return ParseExperiment(text, "x.toml", "."); }

TEST(ShippedExperiments, TheDefaultFileIsTheDefaultExperiment) {
    // The whole records are compared, so changing a default in the code without the same change in
    // the shipped file, or the reverse, fails here.
    EXPECT_EQ(LoadExperiment(kExperiments / "repeated-exposure.toml"), Experiment{});
}

// Every file shipped in experiments/, now and later, loads and passes the checks.
TEST(ShippedExperiments, EveryShippedFileLoads) {
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kExperiments)) {
        if (entry.path().extension() != ".toml")
            continue;
        SCOPED_TRACE(entry.path().string());
        EXPECT_NO_THROW(ValidateExperiment(LoadExperiment(entry.path()), entry.path().string()));
        ++loaded;
    }
    // Without this count, a folder holding no .toml file would pass with nothing checked.
    EXPECT_GE(loaded, 1);
}

TEST(ParseExperiment, MissingKeysTakeTheirDefaults) {
    EXPECT_EQ(Parse(""), Experiment{});
    EXPECT_EQ(Parse("# only a comment\n"), Experiment{});
    EXPECT_EQ(Parse("[network]\n[settling]\n[target]\n"), Experiment{});

    Experiment expected;
    expected.parameters.model.settlingCycles = 7;
    // Comparing with a whole Experiment shows both that the written key is taken and that the
    // others keep their defaults.
    EXPECT_EQ(Parse("[settling]\ncycles = 7\n"), expected);
}

// TOML tells the integer 1 from the real 1.0, so a reader that took reals alone for these keys
// would refuse `rate = 1`.
TEST(ParseExperiment, TakesAnIntegerForAReal) {
    const Experiment experiment = Parse("[settling]\nrate = 1\n[learning]\nrate = 0\n");
    EXPECT_EQ(experiment.parameters.model.activationRate, 1.0);
    EXPECT_EQ(experiment.parameters.model.learningRate, 0.0);
}

TEST(ParseExperiment, ReadsTheTargetBlocksInAnyOrderAndOverlapping) {
    const Experiment experiment = Parse("[schedule]\ntarget_blocks = \" 40-45,1 ,\t3-3, 42-50\"\n");
    const std::vector<BlockRange> expected{{40, 45}, {1, 1}, {3, 3}, {42, 50}};
    // The order is kept and 40-45 is not merged with 42-50. An empty text, below, is a written
    // value meaning no target blocks; it does not bring back the default ones.
    EXPECT_EQ(experiment.parameters.schedule.targetBlocks, expected);
    EXPECT_TRUE(
        Parse("[schedule]\ntarget_blocks = \"\"\n").parameters.schedule.targetBlocks.empty());
}

std::vector<double> Pattern(int units) {
    std::vector<double> pattern;
    for (int i = 0; i < units; ++i)
        pattern.push_back(std::ldexp(static_cast<double>(i % 7) - 3.0, -2) + 0.1 * (i % 3));
    return pattern;
}

// A manifest keeps the experiment that ran as text under [experiment]; read as
// an experiment, it is that experiment, and a fault in it is placed within it.
TEST(ParseExperiment, AManifestReadsAsTheExperimentItHolds) {
    Experiment fast;
    fast.name = "Fast";
    fast.parameters.model.learningRate = 0.09;
    // The ''' quotes make a TOML literal string, in which escapes are left alone, so the quotes
    // and backslashes of the inner experiment need no second escaping.
    const std::string manifest =
        "format = 1\nprogram = \"kelvane-batch\"\n[batch]\nfirst_seed = 1\n"
        "\n[experiment]\nfile = \"\"\ntoml = '''\n" +
        ExperimentToToml(fast) + "'''\n";
    EXPECT_EQ(Parse(manifest), fast);

    const std::string broken =
        "format = 1\n[experiment]\ntoml = '''\n[settling]\ncycles = 0\n'''\n";
    try {
        Parse(broken);
        // If Parse did not throw, the catch block would be skipped and the test would pass without
        // this line.
        ADD_FAILURE() << "a manifest with a bad experiment was read";
    } catch (const ExperimentError& error) {
        EXPECT_STREQ(error.what(),
                     "x.toml [experiment] toml:2:10: settling.cycles must be an "
                     "integer from 1 to 100000; found 0");
    }
}

TEST(ParseExperiment, ReadsAnInlinePattern) {
    std::string text = "[target]\npattern = [";
    // std::to_string rounds to six decimals, so the size is checked below and not the values. TOML
    // allows the comma left after the last number.
    for (double value : Pattern(40))
        text += std::to_string(value) + ", ";
    text += "]\n";
    const Experiment experiment = Parse(text);
    EXPECT_EQ(experiment.parameters.model.targetPattern.size(), 40u);
    EXPECT_TRUE(experiment.targetPatternSource.empty());
    // An empty array leaves no pattern, and the target is then drawn.
    EXPECT_TRUE(Parse("[target]\npattern = []\n").parameters.model.drawsTarget());
}

TEST(ParseExperiment, ReadsAPatternFileRelativeToTheExperimentFile) {
    TempFolder folder;
    std::string csv;
    // Commas, spaces, tabs and newlines all separate numbers; integers are numbers.
    for (int i = 0; i < 40; ++i)
        csv += (i % 10 == 9 ? "-1\n" : (i % 2 ? "0.25,\t" : "-0.5 , "));
    folder.Write("patterns/target.csv", csv);
    // The experiment lies in runs/, so the `..` leads to the pattern only when the path starts
    // from the experiment's own folder. The source is kept as written, not resolved.
    const auto file =
        folder.Write("runs/e.toml", "[target]\npattern = \"../patterns/target.csv\"\n");

    const Experiment experiment = LoadExperiment(file);
    ASSERT_EQ(experiment.parameters.model.targetPattern.size(), 40u);
    EXPECT_EQ(experiment.parameters.model.targetPattern[0], -0.5);
    EXPECT_EQ(experiment.parameters.model.targetPattern[1], 0.25);
    EXPECT_EQ(experiment.parameters.model.targetPattern[9], -1.0);
    EXPECT_EQ(experiment.targetPatternSource, "../patterns/target.csv");
}

// Experiments unlike the default in every key, with reals that need all their
// digits, and names that need escapes.
std::vector<Experiment> UnusualExperiments() {
    std::vector<Experiment> experiments;
    Experiment a;
    a.name = "Quotes \" and \\ back\nslash\t\x01 and ünïcode";
    ModelParameters& model = a.parameters.model;
    // The sum is 0.30000000000000004, which needs 17 significant digits to read back as the same
    // double.
    model.deviateSd = 0.1 + 0.2;
    model.settlingCycles = 100000;
    model.activationRate = 1.0;
    model.learningRate = 0.0;
    // 39 is the most that can be blanked of the 40 units, and the pattern below has to hold one
    // number for each unit.
    model.blankedUnits = 39;
    model.targetPattern = Pattern(40);
    model.targetPattern[5] = -0.0;
    model.targetPattern[6] = 1.0;
    // The double next to -1 on the inner side: rounding it to fewer digits would give -1.
    model.targetPattern[7] = std::nextafter(-1.0, 0.0);
    ScheduleParameters& schedule = a.parameters.schedule;
    schedule.preparationThreshold = -1e300;
    schedule.maxAttempts = 1000000000;
    schedule.blocks = 100000;
    schedule.presentations = 10000;
    schedule.targetPresentations = 0;
    // The ranges are out of order, overlap, and reach the last of the 100000 blocks set above, so
    // a writer that sorts, merges or cuts them is caught.
    schedule.targetBlocks = {{99999, 100000}, {1, 1}, {3, 8}, {5, 6}};
    schedule.chartFrom = 100000;
    experiments.push_back(a);

    Experiment b;
    b.name = "";
    b.parameters.model.deviateSd = 1e-300;
    b.parameters.model.activationRate = 1e20;
    b.parameters.model.learningRate = std::numeric_limits<double>::max();
    b.parameters.schedule.preparationThreshold = std::numeric_limits<double>::min();
    // No target blocks has to be written out as an empty text: a key left out would read back as
    // the default blocks.
    b.parameters.schedule.targetBlocks.clear();
    b.parameters.schedule.chartFrom = 1;
    experiments.push_back(b);

    Experiment c;
    c.parameters.schedule.preparationThreshold = -0.0;
    c.parameters.model.deviateSd = std::numeric_limits<double>::denorm_min();
    c.parameters.schedule.targetBlocks = {{57, 57}};
    experiments.push_back(c);
    return experiments;
}

TEST(ExperimentToToml, ReadsBackToTheSameExperiment) {
    for (const Experiment& experiment : UnusualExperiments()) {
        const std::string toml = ExperimentToToml(experiment);
        SCOPED_TRACE(toml);
        const Experiment back = Parse(toml);
        EXPECT_EQ(back, experiment);
        // The sign of zero survives too.
        EXPECT_EQ(std::signbit(back.parameters.schedule.preparationThreshold),
                  std::signbit(experiment.parameters.schedule.preparationThreshold));
    }
    EXPECT_EQ(Parse(ExperimentToToml(Experiment{})), Experiment{});
}

TEST(ExperimentToToml, WritesThePatternInlineAndDropsItsSource) {
    TempFolder folder;
    // Twenty pairs make the 40 numbers that the default number of units needs.
    folder.Write("p.csv", RepeatedText(20, "0.125\n-0.25\n"));
    const Experiment loaded =
        LoadExperiment(folder.Write("e.toml", "[target]\npattern = \"p.csv\"\n"));
    ASSERT_EQ(loaded.targetPatternSource, "p.csv");

    const Experiment back = Parse(ExperimentToToml(loaded));
    EXPECT_TRUE(back.targetPatternSource.empty());
    // The parameters alone are compared, because the sources differ: `loaded` names p.csv, while
    // the text written out holds the numbers and no longer depends on that file.
    EXPECT_EQ(back.parameters, loaded.parameters);
}

TEST(ExperimentToToml, WritesEveryKeyInTheLayoutOfTheShippedFiles) {
    const std::string toml = ExperimentToToml(Experiment{});
    // These searches span several lines, so they fix the order of the keys, the blank lines
    // between tables and the spacing, which a round trip would not notice.
    EXPECT_NE(
        toml.find("name = \"Repeated exposure\"\n\n[network]\nunits = 40\ndeviate_sd = 0.5\n"),
        std::string::npos);
    EXPECT_NE(toml.find("[schedule]\nblocks = 57\npresentations = 20\ntarget_presentations = 10\n"
                        "target_blocks = \"26-30, 56-57\"\n"),
              std::string::npos);
    EXPECT_NE(toml.find("[display]\nchart_from = 26\n\n[target]\npattern = []\n"),
              std::string::npos);

    // A whole number in a real key keeps its ".0", so it is still a real in TOML.
    Experiment whole;
    whole.parameters.model.activationRate = 2.0;
    EXPECT_NE(ExperimentToToml(whole).find("rate = 2.0\n"), std::string::npos);
}

}  // namespace
}  // namespace kelvane
