// Keys that came after the first experiment files are written only when they
// differ from their default, so that an experiment leaving them alone is written,
// in its files, manifests and network files, byte for byte as before they existed.

#include <gtest/gtest.h>

#include <string>

#include "experiment/experiment_file.h"
#include "experiment/parameter_table.h"
#include "experiment/parameter_values.h"

namespace kelvane {
namespace {

Experiment Parse(const std::string& text) { return ParseExperiment(text, "x.toml", "."); }

// Whether ExperimentToToml wrote `key`: the file read back names it.
bool Written(const Experiment& experiment, std::string_view key) {
    return Parse(ExperimentToToml(experiment)).writtenKeys.contains(key);
}

// The default experiment as every manifest and network file of it holds it.
constexpr std::string_view kDefaultToml =
    R"(# A Kelvane experiment with every key written out (kelvane-batch --help lists them).
# target.pattern = [] draws the target afresh for each network.
name = "Repeated exposure"

[network]
units = 40
deviate_sd = 0.5

[settling]
cycles = 50
rate = 0.3

[learning]
rate = 0.045

[test]
blanked_units = 5

[preparation]
threshold = 0.05
max_attempts = 10000

[schedule]
blocks = 57
presentations = 20
target_presentations = 10
target_blocks = "26-30, 56-57"

[display]
chart_from = 26

[target]
pattern = []
)";

TEST(UnwrittenKeys, TheDefaultExperimentIsWrittenAsBefore) {
    EXPECT_EQ(ExperimentToToml(Experiment{}), kDefaultToml);
}

TEST(UnwrittenKeys, EveryKeyOmittedAtItsDefaultIsLeftOutOfTheDefaultExperiment) {
    const Experiment defaults;
    for (const ParameterInfo& info : ExperimentParameters()) {
        EXPECT_TRUE(info.atDefault(defaults)) << info.key;
        EXPECT_EQ(Written(defaults, info.key), !info.omittedAtDefault) << info.key;
    }
}

// A key omitted at its default, and a value other than its default.
struct LaterKey {
    const char* key;
    const char* otherValue;
};

const LaterKey kLaterKeys[] = {
    {"learning.rule", "hebbian"},
    {"learning.weight_decay", "0.01"},
    {"test.measure", "settled"},
};

TEST(UnwrittenKeys, AKeyOfALaterEraIsWrittenOnlyAwayFromItsDefault) {
    for (const LaterKey& later : kLaterKeys) {
        SCOPED_TRACE(later.key);
        const ParameterInfo* info = FindParameter(later.key);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->omittedAtDefault);

        // Given its default, as a file or --set may, it is still left out.
        Experiment atDefault;
        SetParameter(atDefault, later.key, ParameterText(Experiment{}, later.key));
        EXPECT_TRUE(atDefault.writtenKeys.contains(later.key));
        EXPECT_EQ(ExperimentToToml(atDefault), kDefaultToml);

        Experiment changed;
        SetParameter(changed, later.key, later.otherValue);
        EXPECT_FALSE(info->atDefault(changed));
        EXPECT_TRUE(Written(changed, later.key));
        EXPECT_EQ(Parse(ExperimentToToml(changed)), changed);
    }
}

TEST(UnwrittenKeys, AwayFromTheirDefaultsTheyKeepTheirPlaces) {
    Experiment e;
    SetParameter(e, "learning.rule", "hebbian");
    SetParameter(e, "learning.weight_decay", "0.01");
    SetParameter(e, "test.measure", "settled");
    EXPECT_NE(ExperimentToToml(e).find("\n[learning]\nrate = 0.045\nrule = \"hebbian\"\n"
                                       "weight_decay = 0.01\n\n[test]\nblanked_units = 5\n"
                                       "measure = \"settled\"\n\n[preparation]\n"),
              std::string::npos);
}

}  // namespace
}  // namespace kelvane
