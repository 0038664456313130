// The manifest: its text reads back to the same content, a damaged or foreign
// one is refused with its place, and versions and shards are judged right.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "experiment/parameter_values.h"
#include "results/manifest.h"
#include "results/sha256.h"
#include "tests/experiment/temp_folder.h"

namespace kelvane {
namespace {

using ::testing::HasSubstr;

Manifest Sample() {
    Manifest manifest;
    manifest.version = "1.0.0";
    SetParameter(manifest.experiment, "learning.rate", "0.03");
    SetParameter(manifest.experiment, "schedule.target_blocks", "3-4, 9");
    std::vector<double> pattern(40, 0.25);
    pattern[0] = -0.5;
    SetParameterValue(manifest.experiment, "target.pattern", pattern);
    manifest.experimentFile = "experiments/spaced.toml";
    manifest.settings = {"learning.rate=0.03", "name=say \"hi\""};
    manifest.sweeps = {{"settling.cycles", {"20", "40"}},
                       {"schedule.target_blocks", {"3-4, 9", "5"}}};
    manifest.firstSeed = 4294967295u;
    manifest.runs = 1000;
    manifest.shard = ShardSlice{2, 7};
    manifest.outputs = {{"runs", "runs.csv", std::string(64, 'a')},
                        {"chart", "../charts/c.svg", std::string(64, '0')}};
    return manifest;
}

TEST(Manifest, TextReadsBackToTheSameContent) {
    const Manifest manifest = Sample();
    const std::string text = ManifestToToml(manifest);
    const Manifest back = ParseManifest(text, "m.toml");
    EXPECT_EQ(back.version, manifest.version);
    EXPECT_EQ(back.experiment, manifest.experiment);
    EXPECT_EQ(back.experimentFile, manifest.experimentFile);
    EXPECT_EQ(back.settings, manifest.settings);
    EXPECT_EQ(back.sweeps, manifest.sweeps);
    EXPECT_EQ(back.firstSeed, manifest.firstSeed);
    EXPECT_EQ(back.runs, manifest.runs);
    EXPECT_EQ(back.shard, manifest.shard);
    EXPECT_EQ(back.outputs, manifest.outputs);
    EXPECT_EQ(ManifestToToml(back), text);
    EXPECT_FALSE(BatchDifference(back, manifest));
}

// A name with three single quotes cannot stand in a literal string.
TEST(Manifest, AnyExperimentNameSurvivesTheEmbedding) {
    Manifest manifest = Sample();
    manifest.experiment.name = "it'''s \\ \"odd\"";
    EXPECT_EQ(ParseManifest(ManifestToToml(manifest), "m.toml").experiment, manifest.experiment);
}

TEST(Manifest, WrittenAndReadAsAFile) {
    TempFolder folder;
    const auto file = folder.path() / "run.manifest.toml";
    WriteManifest(file, Sample());
    EXPECT_EQ(ReadManifest(file).outputs, Sample().outputs);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "run.manifest.toml.partial"));
    EXPECT_THROW(WriteManifest(folder.path() / "no" / "m.toml", Sample()), ManifestError);
    EXPECT_THROW(ReadManifest(folder.path() / "none.toml"), ManifestError);
}

struct Damage {
    const char* name;
    const char* find;
    const char* replace;
    const char* says;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedManifest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedManifest, IsRefusedWithItsPlace) {
    std::string text = ManifestToToml(Sample());
    const auto at = text.find(GetParam().find);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(GetParam().find).size(), GetParam().replace);
    try {
        ParseManifest(text, "m.toml");
        ADD_FAILURE() << "accepted";
    } catch (const ManifestError& error) {
        EXPECT_THAT(error.what(), ::testing::StartsWith("m.toml"));
        EXPECT_THAT(error.what(), HasSubstr(GetParam().says));
        // The tools print a refusal as one line.
        EXPECT_THAT(error.what(), ::testing::Not(HasSubstr("\n")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedManifest,
    ::testing::Values(Damage{"Format", "format = 1", "format = 2", "format 2"},
                      Damage{"NoRuns", "runs = 1000", "", "batch.runs is missing"},
                      Damage{"NegativeRuns", "runs = 1000", "runs = -1",
                             "batch.runs must be an integer"},
                      Damage{"ZeroRuns", "runs = 1000", "runs = 0", "from 1 to 1000000"},
                      // A repeat would perform them, and a shard's slice overflows.
                      Damage{"RunsBeyondAnyBatch", "runs = 1000", "runs = 9223372036854775807",
                             "from 1 to 1000000"},
                      // A merge would count the missing shards for ever.
                      Damage{"MoreShardsThanRuns", "shard = \"2/7\"",
                             "shard = \"2/1000000000000\"",
                             "1000000000000 shards of 1000 runs"},
                      Damage{"KindTwice", "kind = \"chart\"", "kind = \"runs\"",
                             "\"runs\" is listed twice"},
                      Damage{"SeedTooBig", "first_seed = 4294967295", "first_seed = 4294967296",
                             "0 to 4294967295"},
                      Damage{"Shard", "shard = \"2/7\"", "shard = \"8/7\"", "K/N"},
                      Damage{"Hash", "sha256 = \"aaaa", "sha256 = \"xaaa", "64 hexadecimal digits"},
                      Damage{"Kind", "kind = \"chart\"", "kind = \"table\"", "output.kind"},
                      Damage{"SetList", "set = [", "set = [1, ", "list of strings"},
                      Damage{"Experiment", "cycles = 50", "cycles = 0", "settling.cycles"},
                      Damage{"NotToml", "[batch]", "[batch", "not a manifest"},
                      // The parser shows the line break it saw.
                      Damage{"ParserSawALineBreak", "program = \"kelvane-batch\"", "program =n",
                             "saw 'n\\n'"}));

TEST(Manifest, VersionsSharingMajorAndMinorRepeatEachOther) {
    Manifest manifest = Sample();
    EXPECT_FALSE(VersionProblem(manifest, "1.0.0"));
    EXPECT_FALSE(VersionProblem(manifest, "1.0.7"));
    EXPECT_THAT(VersionProblem(manifest, "1.1.0").value_or(""), HasSubstr("version 1.0.x"));
    EXPECT_TRUE(VersionProblem(manifest, "2.0.0"));
    manifest.version = "garbled";
    EXPECT_TRUE(VersionProblem(manifest, "1.0.0"));
}

TEST(Manifest, ShardsOfOneBatchDifferOnlyInIndexAndOutputs) {
    const Manifest a = Sample();
    Manifest b = a;
    b.shard = ShardSlice{5, 7};
    b.outputs.clear();
    EXPECT_FALSE(BatchDifference(a, b));
    b.shard = ShardSlice{5, 8};
    EXPECT_EQ(BatchDifference(a, b), "the number of shards");
    b = a;
    b.sweeps[1].values.pop_back();
    EXPECT_EQ(BatchDifference(a, b), "--sweep");
    b = a;
    SetParameter(b.experiment, "learning.rate", "0.031");
    EXPECT_EQ(BatchDifference(a, b), "the experiment");
}

// The slices of all shards cover runs 1..R once each, in order, as evenly as can be.
TEST(Manifest, ShardSlicesCoverEveryRunOnce) {
    for (const auto& [runs, count] : {std::pair<std::uint64_t, std::uint64_t>{6, 3},
                                      {7, 3},
                                      {5, 5},
                                      {1'000'000, 7},
                                      {100'000, 64}}) {
        std::uint64_t next = 1;
        for (std::uint64_t index = 1; index <= count; ++index) {
            const ShardRuns slice = RunsOfShard({index, count}, runs);
            EXPECT_EQ(slice.first, next);
            EXPECT_GE(slice.count, runs / count);
            EXPECT_LE(slice.count, runs / count + 1);
            next += slice.count;
        }
        EXPECT_EQ(next, runs + 1);
    }
}

TEST(Sha256, KnownDigestsWholeAndInPieces) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Sha256 pieces;
    pieces.update("a");
    EXPECT_EQ(pieces.hex(), Sha256Hex("a"));
    pieces.update("bc");
    EXPECT_EQ(pieces.hex(), Sha256Hex("abc"));
    TempFolder folder;
    std::ofstream(folder.path() / "f") << "abc";
    EXPECT_EQ(Sha256OfFile(folder.path() / "f"), Sha256Hex("abc"));
}

}  // namespace
}  // namespace kelvane
