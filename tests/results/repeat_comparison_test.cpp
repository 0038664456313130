// What --repeat says after making a batch or a fit again: the same words for
// both tools, naming each output that came out otherwise and each recorded file
// altered since its manifest was written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "results/repeat_comparison.h"
#include "results/sha256.h"
#include "tests/experiment/temp_folder.h"

namespace kelvane {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kRuns = Sha256Hex("runs");
const std::string kSummary = Sha256Hex("summary");
const std::string kNet0 = Sha256Hex("net 0");
const std::string kNet3 = Sha256Hex("net 3");

Manifest Recorded() {
    Manifest manifest;
    manifest.outputs = {{"runs", "runs.csv", kRuns},
                        {"summary", "out/summary.csv", kSummary},
                        {"network", "nets/run-000001-block-000.h5", kNet0},
                        {"network", "nets/run-000001-block-003.h5", kNet3}};
    return manifest;
}

// The repeat writes elsewhere, so its names differ from the recorded ones.
std::vector<ManifestOutput> Repeated() {
    return {{"runs", "again/runs.csv", kRuns},
            {"summary", "again/out/summary.csv", kSummary},
            {"network", "again/nets/run-000001-block-000.h5", kNet0},
            {"network", "again/nets/run-000001-block-003.h5", kNet3}};
}

struct Difference {
    const char* name;
    // Changes what the repeat made.
    void (*change)(std::vector<ManifestOutput>& repeated);
    const char* says;   // by the first line
    std::size_t lines;  // one for each output that differs
};

void PrintTo(const Difference& d, std::ostream* os) { *os << d.name; }

class RepeatDifference : public ::testing::TestWithParam<Difference> {};

// The record file need not exist: where no recorded file stands beside it,
// only the repeat's hashes are compared.
TEST_P(RepeatDifference, IsNamedOutputByOutput) {
    std::vector<ManifestOutput> repeated = Repeated();
    GetParam().change(repeated);
    const RepeatComparison comparison =
        CompareWithRecord(Recorded(), "/nonexistent/m.toml", repeated);
    EXPECT_FALSE(comparison.same);
    ASSERT_EQ(comparison.lines.size(), GetParam().lines);
    EXPECT_THAT(comparison.lines[0], HasSubstr(GetParam().says));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RepeatDifference,
    ::testing::Values(
        Difference{"OtherBytes",
                   [](std::vector<ManifestOutput>& r) { r[0].sha256 = Sha256Hex("other"); },
                   "--repeat: the runs file differs from runs.csv of /nonexistent/m.toml "
                   "(SHA-256 ",
                   1},
        Difference{"NotMade", [](std::vector<ManifestOutput>& r) { r.erase(r.begin() + 1); },
                   " recorded, none now)", 1},
        // Networks are told apart by their names, not by their order.
        Difference{"NetworkOfAnotherBlock",
                   [](std::vector<ManifestOutput>& r) {
                       r[3].file = "again/nets/run-000001-block-004.h5";
                   },
                   "the network file differs from nets/run-000001-block-003.h5", 1},
        Difference{"NetworksSwapped",
                   [](std::vector<ManifestOutput>& r) { std::swap(r[2].sha256, r[3].sha256); },
                   "the network file differs from nets/run-000001-block-000.h5", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RepeatComparison, SaysEveryByteIsTheSameAndNamesTheFiles) {
    std::vector<ManifestOutput> repeated = Repeated();
    // The order the repeat made them in does not matter.
    std::swap(repeated[0], repeated[3]);
    const RepeatComparison comparison = CompareWithRecord(Recorded(), "m.toml", repeated);
    EXPECT_TRUE(comparison.same);
    EXPECT_THAT(comparison.lines,
                ElementsAre("--repeat: every byte is the same as recorded in m.toml (runs.csv, "
                            "out/summary.csv, nets/run-000001-block-000.h5, "
                            "nets/run-000001-block-003.h5)"));
}

// A repeat that matches the record proves nothing about recorded files that
// were altered after it: those still beside the manifest are checked too.
TEST(RepeatComparison, FindsRecordedFilesChangedSince) {
    TempFolder folder;
    const std::filesystem::path record = folder.path() / "m.toml";
    std::ofstream(folder.path() / "runs.csv") << "runs";
    std::filesystem::create_directory(folder.path() / "out");
    std::ofstream(folder.path() / "out" / "summary.csv") << "summary, altered";
    // The networks are gone, which is no fault.
    const RepeatComparison comparison = CompareWithRecord(Recorded(), record, Repeated());
    EXPECT_FALSE(comparison.same);
    EXPECT_THAT(comparison.lines,
                ElementsAre("--repeat: " + (folder.path() / "out" / "summary.csv").string() +
                            " has changed since " + record.string() +
                            " recorded it: its SHA-256 is not the recorded one"));

    std::ofstream(folder.path() / "out" / "summary.csv", std::ios::trunc) << "summary";
    EXPECT_TRUE(CompareWithRecord(Recorded(), record, Repeated()).same);
}

// A manifest in the current folder names its files without a "./" before them.
TEST(RepeatComparison, AManifestHereNamesItsFilesPlainly) {
    TempFolder folder;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    std::ofstream("runs.csv") << "altered";
    const RepeatComparison comparison = CompareWithRecord(Recorded(), "m.toml", Repeated());
    std::filesystem::current_path(before);
    EXPECT_THAT(comparison.lines,
                ElementsAre("--repeat: runs.csv has changed since m.toml recorded it: its "
                            "SHA-256 is not the recorded one"));
}

}  // namespace
}  // namespace kelvane
