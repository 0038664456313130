// The manifest: its text reads back to the same content, a damaged or foreign
// one is refused with its place, and versions and shards are judged right.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "experiment/parameter_values.h"
#include "results/manifest.h"
#include "results/sha256.h"
#include "tests/experiment/temp_folder.h"
#include "tests/results/folder_contents.h"

namespace kelvane {
namespace {

using ::testing::HasSubstr;

// Builds the batch manifest that most tests here start from: they write it with ManifestToToml,
// read it back with ParseManifest and compare, or change one piece first and expect a
// ManifestError. The file tests go through WriteManifest and ReadManifest in a TempFolder instead.
// NetworkSample varies this manifest with network files, and FitSample is its counterpart for a
// fit. The damage tables look for exact fragments of the written text, such as runs = 1000 or
// shard = "2/7", so a value changed here has to change there too, and in the checks that expect
// 1000 runs.
Manifest Sample() {
    Manifest manifest;
    manifest.version = "1.0.0";
    SetParameter(manifest.experiment, "learning.rate", "0.03");
    SetParameter(manifest.experiment, "schedule.target_blocks", "3-4, 9");
    // A list of 40 numbers whose first differs from the rest in size and sign, so that a lost
    // minus or a changed order shows when the experiments are compared.
    std::vector<double> pattern(40, 0.25);
    pattern[0] = -0.5;
    SetParameterValue(manifest.experiment, "target.pattern", pattern);
    manifest.experimentFile = "experiments/spaced.toml";
    // The quotes inside the second setting must be escaped in the written text, or the string
    // would end early.
    manifest.settings = {"learning.rate=0.03", "name=say \"hi\""};
    // The last two swept together, value for value.
    manifest.sweeps = {{"settling.cycles", {"20", "40"}},
                       {"schedule.target_blocks", {"3-4, 9", "5"}},
                       {"network.units", {"30", "40"}, true}};
    // The largest 32-bit seed. The SeedTooBig cases write the number one above it.
    manifest.firstSeed = 4294967295u;
    manifest.runs = 1000;
    manifest.shard = ShardSlice{2, 7};
    // The hashes are made-up digits, different for each output, so that a damage case can pick one
    // by its first characters: sha256 = "aaaa finds the runs file's.
    manifest.outputs = {{"runs", "runs.csv", std::string(64, 'a')},
                        {"chart", "../charts/c.svg", std::string(64, '0')}};
    return manifest;
}

// A batch that began with a network file and saved networks of its own.
Manifest NetworkSample() {
    Manifest manifest = Sample();
    // With the shard and the sweeps gone, the round trip of this manifest also covers a batch that
    // has neither.
    manifest.shard.reset();
    manifest.sweeps.clear();
    // The b's occur in no output's hash below, so the InputHash case hits this one.
    manifest.input =
        ManifestInput{"--start-from", "../trained/run-000001-block-057.h5", std::string(64, 'b')};
    // The blocks must ascend; BlocksNotAscending swaps the last two and expects a refusal.
    manifest.networks = ManifestNetworks{"nets", {0, 30, 57}};
    // The kind network may be listed more than once, unlike runs or chart, as long as the files
    // differ.
    manifest.outputs = {{"runs", "runs.csv", std::string(64, 'a')},
                        {"network", "nets/run-000001-block-000.h5", std::string(64, 'c')},
                        {"network", "nets/run-000001-block-030.h5", std::string(64, 'd')}};
    return manifest;
}

// Compares field by field, then writes the manifest that was read once more. The second text must
// equal the first, so a key that is written but lost on reading shows even if no line here
// compares its field.
TEST(Manifest, TextReadsBackToTheSameContent) {
    const Manifest manifest = Sample();
    const std::string text = ManifestToToml(manifest);
    // The name serves the error messages; the content comes from the text, and no file of that
    // name exists here.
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

// Covers the optional parts both ways: present, they come back equal; absent, they leave no table
// in the text and an empty optional after reading.
TEST(Manifest, NetworkFilesReadBackToTheSameContent) {
    const Manifest manifest = NetworkSample();
    const std::string text = ManifestToToml(manifest);
    const Manifest back = ParseManifest(text, "m.toml");
    EXPECT_EQ(back.input, manifest.input);
    EXPECT_EQ(back.networks, manifest.networks);
    EXPECT_EQ(back.outputs, manifest.outputs);
    EXPECT_EQ(ManifestToToml(back), text);
    // A batch without network files says nothing of them.
    const std::string plain = ManifestToToml(Sample());
    EXPECT_THAT(plain, ::testing::Not(HasSubstr("[input]")));
    EXPECT_THAT(plain, ::testing::Not(HasSubstr("[networks]")));
    EXPECT_FALSE(ParseManifest(plain, "m.toml").input);
    EXPECT_FALSE(ParseManifest(plain, "m.toml").networks);
}

// A name with three single quotes cannot stand in a literal string.
TEST(Manifest, AnyExperimentNameSurvivesTheEmbedding) {
    Manifest manifest = Sample();
    // The name also holds a backslash and double quotes, so a writer that falls back to an escaped
    // string must escape both of them.
    manifest.experiment.name = "it'''s \\ \"odd\"";
    EXPECT_EQ(ParseManifest(ManifestToToml(manifest), "m.toml").experiment, manifest.experiment);
}

// Covers the way through the file system, including a folder that does not exist: WriteManifest
// does not create it but throws, as ReadManifest does for a missing file.
TEST(Manifest, WrittenAndReadAsAFile) {
    TempFolder folder;
    const auto file = folder.path() / "run.manifest.toml";
    WriteManifest(file, Sample());
    EXPECT_EQ(ReadManifest(file).outputs, Sample().outputs);
    // The temporary name must be gone after a successful write as well, not just after a failed
    // one.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "run.manifest.toml.partial"));
    EXPECT_THROW(WriteManifest(folder.path() / "no" / "m.toml", Sample()), ManifestError);
    EXPECT_THROW(ReadManifest(folder.path() / "none.toml"), ManifestError);
}

// A manifest written over an earlier one is either complete or the earlier
// one, whatever goes wrong on the way, and no temporary file is left behind.
struct WriteFailure {
    // Becomes part of the test's name through the lambda at the end of the table, so it must be
    // unique and hold nothing but letters, digits and underscores.
    const char* name;
    // Makes the next write fail and returns what undoes that, or nothing where
    // this failure cannot be made.
    std::function<std::function<void()>(const std::filesystem::path& folder)> inject;
};

// Runs the given function when the scope ends, also when the test leaves it early. The limit or
// the folder's mode is therefore restored before anything outside the scope runs.
class Undo {
public:
    explicit Undo(std::function<void()> undo) : undo_(std::move(undo)) {}
    ~Undo() {
        // Calling an empty std::function throws, and a throw out of a destructor ends the program.
        if (undo_)
            undo_();
    }
    // A copy would run the same function a second time.
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;
    // False when inject returned nothing, which tells the test that the failure could not be made.
    explicit operator bool() const { return static_cast<bool>(undo_); }

private:
    std::function<void()> undo_;
};

// GoogleTest finds this by its name and uses it to show the parameter; without it, it would print
// the bytes of the object.
void PrintTo(const WriteFailure& f, std::ostream* os) { *os << f.name; }

class ManifestWriteFailure : public ::testing::TestWithParam<WriteFailure> {};

// Writes an earlier manifest, makes the next write fail, and compares the file's bytes and the
// folder's entries afterwards. The last write, with the failure undone, shows that nothing left
// over from the failed one stands in the way.
TEST_P(ManifestWriteFailure, LeavesTheEarlierManifestWholeAndNothingElse) {
    TempFolder folder;
    const auto file = folder.path() / "run.manifest.toml";
    Manifest earlier = Sample();
    // Differs from the 1000 runs of Sample, so the final check can tell the new manifest from the
    // earlier one.
    earlier.runs = 1;
    WriteManifest(file, earlier);
    const std::string before = testing::ReadBytes(file);
    {
        // The failure lasts for this block alone. The checks below and the second write need the
        // normal limit and permissions back.
        const Undo undo(GetParam().inject(folder.path()));
        // GTEST_SKIP returns from the test; the empty Undo then has nothing to run.
        if (!undo)
            GTEST_SKIP() << "this user writes there all the same";
        EXPECT_THROW(WriteManifest(file, Sample()), ManifestError);
    }
    EXPECT_EQ(testing::ReadBytes(file), before);
    // Lists the whole folder, so a temporary file shows under any name.
    EXPECT_THAT(testing::Entries(folder.path()), ::testing::ElementsAre("run.manifest.toml"));
    WriteManifest(file, Sample());
    EXPECT_EQ(ReadManifest(file).runs, 1000u);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ManifestWriteFailure,
    ::testing::Values(
        // The disk fills up halfway: a file size limit stops the write, for
        // any user, root included.
        WriteFailure{"DiskFullHalfway",
                     [](const std::filesystem::path&) -> std::function<void()> {
                         rlimit old{};
                         ::getrlimit(RLIMIT_FSIZE, &old);
                         rlimit small = old;
                         // In bytes, and less than the manifest's text takes, so the write begins
                         // and then breaks off. Only the soft limit goes down: a process without
                         // privileges may raise it again up to the hard limit, but could not raise
                         // a lowered hard limit.
                         small.rlim_cur = 256;
                         // By default this signal ends the process that writes past the limit.
                         // Ignored, it lets the write return an error instead, so it has to be set
                         // before the limit is lowered.
                         auto* previous = std::signal(SIGXFSZ, SIG_IGN);
                         ::setrlimit(RLIMIT_FSIZE, &small);
                         // Captured by value, because both locals are gone when the undo runs.
                         return [old, previous] {
                             ::setrlimit(RLIMIT_FSIZE, &old);
                             // Comes after the limit is restored, so there is no moment with the
                             // small limit and the signal's default action together.
                             std::signal(SIGXFSZ, previous);
                         };
                     }},
        // A folder that may not be written (root may write it all the same).
        WriteFailure{"ReadOnlyFolder",
                     [](const std::filesystem::path& folder) -> std::function<void()> {
                         ::chmod(folder.c_str(), 0555);
                         // Holds a copy of the path, since the function may run after inject has
                         // returned.
                         auto undo = [folder] {
                             ::chmod(folder.c_str(), 0755);
                         };
                         // The mode alone proves nothing for root, so access asks whether writing
                         // is really barred for this user.
                         if (::access(folder.c_str(), W_OK) != 0)
                             return undo;
                         // Writing still works here, so the mode is put back at once and the empty
                         // result makes the test skip.
                         undo();
                         return {};
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// Rewriting a manifest keeps what the user made of it: its permissions, and a
// link to the real file stays a link, the real file taking the new text.
TEST(Manifest, RewritingKeepsPermissionsAndWritesThroughALink) {
    namespace fs = std::filesystem;
    TempFolder folder;
    Manifest earlier = Sample();
    earlier.runs = 1;

    // First part: an ordinary file with permissions of its own, rewritten in place.
    const auto own = folder.path() / "own.manifest.toml";
    WriteManifest(own, earlier);
    // That is 0640. A new file put in its place with default permissions, 0644 under the common
    // umask 022, would fail the check below.
    fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteManifest(own, Sample());
    EXPECT_EQ(fs::status(own).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(ReadManifest(own).runs, 1000u);

    // Second part: the real file has a folder to itself, apart from the link, so that the listing
    // at the end shows what was left beside it.
    fs::create_directory(folder.path() / "kept");
    const auto real = folder.path() / "kept" / "real.manifest.toml";
    const auto link = folder.path() / "link.manifest.toml";
    WriteManifest(real, earlier);
    fs::create_symlink(real, link);
    WriteManifest(link, Sample());
    // A temporary file renamed over the link would turn it into a regular file and leave the real
    // one with its single run.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadManifest(real).runs, 1000u);
    EXPECT_THAT(testing::Entries(folder.path() / "kept"),
                ::testing::ElementsAre("real.manifest.toml"));
}

// One way to spoil a written manifest: the first occurrence of find gives way to replace, and the
// refusal must contain says. Since later occurrences stay, find has to be long enough to hit the
// intended place first.
struct Damage {
    const char* name;
    const char* find;
    const char* replace;
    const char* says;
};

// The tables of damages have no name generator, so their tests are numbered, and this output tells
// which case failed.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// `manifest` written out, damaged as `damage` says, and read back: refused in one
// line that names the file and says what is wrong.
void ExpectRefused(const Manifest& manifest, const Damage& damage) {
    std::string text = ManifestToToml(manifest);
    const auto at = text.find(damage.find);
    // Guards the table itself: if the writer's text changes and a fragment no longer occurs, the
    // case fails here instead of damaging nothing.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(damage.find).size(), damage.replace);
    // Catches ManifestError alone. An exception of another type escapes and fails the test, so an
    // error of the TOML parser has to arrive converted.
    try {
        ParseManifest(text, "m.toml");
        ADD_FAILURE() << "accepted";
    } catch (const ManifestError& error) {
        EXPECT_THAT(error.what(), ::testing::StartsWith("m.toml"));
        EXPECT_THAT(error.what(), HasSubstr(damage.says));
        // The tools print a refusal as one line.
        EXPECT_THAT(error.what(), ::testing::Not(HasSubstr("\n")));
    }
}

// Also the base of the network and fit suites, which take the same kind of parameter but damage
// another text.
class DamagedManifest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedManifest, IsRefusedWithItsPlace) { ExpectRefused(Sample(), GetParam()); }

// Each entry changes one fragment of Sample's text. An empty replacement removes key and value
// together, as in NoRuns. Some values lie just past a bound: 8/7 has an index above its count, and
// 4294967296 is one more than a 32-bit seed can hold. In SetList the inserted 1 puts a number in
// front of the strings.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedManifest,
    ::testing::Values(
        Damage{"Format", "format = 1", "format = 2", "format 2"},
        Damage{"NoRuns", "runs = 1000", "", "batch.runs is missing"},
        Damage{"NegativeRuns", "runs = 1000", "runs = -1", "batch.runs must be an integer"},
        Damage{"ZeroRuns", "runs = 1000", "runs = 0", "from 1 to 1000000"},
        // A repeat would perform them, and a shard's slice overflows.
        Damage{"RunsBeyondAnyBatch", "runs = 1000", "runs = 9223372036854775807",
               "from 1 to 1000000"},
        // A merge would count the missing shards for ever.
        Damage{"MoreShardsThanRuns", "shard = \"2/7\"", "shard = \"2/1000000000000\"",
               "1000000000000 shards of 1000 runs"},
        Damage{"KindTwice", "kind = \"chart\"", "kind = \"runs\"", "\"runs\" is listed twice"},
        Damage{"SeedTooBig", "first_seed = 4294967295", "first_seed = 4294967296",
               "0 to 4294967295"},
        Damage{"Shard", "shard = \"2/7\"", "shard = \"8/7\"", "K/N"},
        Damage{"Hash", "sha256 = \"aaaa", "sha256 = \"xaaa", "64 hexadecimal digits"},
        Damage{"Kind", "kind = \"chart\"", "kind = \"table\"", "output.kind"},
        Damage{"SetList", "set = [", "set = [1, ", "list of strings"},
        Damage{"Experiment", "cycles = 50", "cycles = 0", "settling.cycles"},
        Damage{"NotToml", "[batch]", "[batch", "not a manifest"},
        // The parser shows the line break it saw.
        Damage{"ParserSawALineBreak", "program = \"kelvane-batch\"", "program =n", "saw 'n\\n'"}));

// A suite of its own, because every table of a suite runs through all of its tests, and these
// fragments occur in NetworkSample's text, not in Sample's.
class DamagedNetworkManifest : public DamagedManifest {};

TEST_P(DamagedNetworkManifest, IsRefusedWithItsPlace) {
    ExpectRefused(NetworkSample(), GetParam());
}

// InputWithoutFile ends its replacement with a #, which turns the rest of the old line into a
// comment and leaves an empty file name. InputHash shows that a capital B is refused although it
// is a hexadecimal digit. NetworkTwice renames the second saved network to block-000, which the
// first already has.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedNetworkManifest,
    ::testing::Values(
        Damage{"InputOption", "option = \"--start-from\"", "option = \"--experiment\"",
               "input.option must be"},
        Damage{"InputWithoutFile", "file = \"../trained", "file = \"\" #", "input.file must name"},
        Damage{"InputHash", "sha256 = \"bbbb", "sha256 = \"Bbbb", "input.sha256 must be 64"},
        Damage{"InputWithoutOption", "option = \"--start-from\"", "", "input.option is missing"},
        Damage{"BlocksNotAscending", "blocks = [0, 30, 57]", "blocks = [0, 57, 30]",
               "networks.blocks must be"},
        Damage{"NegativeBlock", "blocks = [0, 30, 57]", "blocks = [-1]", "networks.blocks must be"},
        Damage{"NoBlocks", "blocks = [0, 30, 57]", "blocks = []", "networks.blocks must be"},
        Damage{"BlockNotANumber", "blocks = [0, 30, 57]", "blocks = [\"0\"]",
               "networks.blocks must be"},
        Damage{"NoFolder", "folder = \"nets\"", "", "networks.folder is missing"},
        // A repeat would not know where to save them.
        Damage{"NetworksWithoutTheirTable", "[networks]", "[saved]", "needs the [networks] table"},
        Damage{"NetworkTwice", "block-030.h5", "block-000.h5", "is listed twice"}));

// A fit's manifest: the batch's version, experiment, --set, seed, runs and
// outputs, and a fit table.
Manifest FitSample() {
    Manifest manifest;
    manifest.version = "1.0.0";
    SetParameter(manifest.experiment, "learning.rate", "0.03");
    manifest.experimentFile = "experiments/spaced.toml";
    manifest.settings = {"settling.cycles=40", "name=say \"hi\""};
    manifest.firstSeed = 4294967295u;
    manifest.runs = 200;
    // The values follow the order of ManifestFit's fields. The damage table below shows how the
    // last two are written: 40 as max_evaluations and 7 as bootstrap.
    manifest.fit = ManifestFit{"savings.csv",
                               std::string(64, 'f'),
                               {"learning.rate=0.01:0.2", "settling.rate=0.05:0.6:0.3"},
                               "linear",
                               "crs2+bobyqa",
                               40,
                               7};
    // One output of each kind, since a second of the same kind is refused. The trace lies outside
    // the manifest's folder, so a path with .. is covered.
    manifest.outputs = {{"fit", "fit.toml", std::string(64, 'a')},
                        {"trace", "../traces/trace.csv", std::string(64, 'b')},
                        {"chart", "fit.svg", std::string(64, 'c')}};
    return manifest;
}

// The counterpart of the batch's round trip. The kind has to be given on reading, because without
// it ParseManifest expects a batch's manifest.
TEST(FitManifest, TextReadsBackToTheSameContent) {
    const Manifest manifest = FitSample();
    const std::string text = ManifestToToml(manifest);
    EXPECT_THAT(text, ::testing::StartsWith("# How the files below were fitted"));
    const Manifest back = ParseManifest(text, "fit.toml", ManifestKind::Fit);
    EXPECT_EQ(back.version, manifest.version);
    EXPECT_EQ(back.experiment, manifest.experiment);
    EXPECT_EQ(back.experimentFile, manifest.experimentFile);
    EXPECT_EQ(back.settings, manifest.settings);
    EXPECT_EQ(back.firstSeed, manifest.firstSeed);
    EXPECT_EQ(back.runs, manifest.runs);
    EXPECT_EQ(back.fit, manifest.fit);
    EXPECT_EQ(back.outputs, manifest.outputs);
    EXPECT_EQ(ManifestToToml(back), text);
}

// The manifests in the documentation, written before the batch's and the
// fit's were read in one place, read and write back to their very bytes.
TEST(Manifest, ShippedManifestsWriteBackToTheirBytes) {
    namespace fs = std::filesystem;
    // The documentation is found from the experiments folder that the build passes in as a macro.
    const fs::path docs = fs::path(KELVANE_EXPERIMENTS_DIR) / ".." / "docs";
    const fs::path fit = docs / "fitting" / "savings-fit.manifest.toml";
    const std::string fitText = testing::ReadBytes(fit);
    const Manifest fitManifest = ReadManifest(fit, ManifestKind::Fit);
    ASSERT_TRUE(fitManifest.fit);
    EXPECT_EQ(fitManifest.fit->free.size(), 2U);
    EXPECT_EQ(ManifestToToml(fitManifest), fitText);
    // Counts the manifests compared, because a search that found none would otherwise pass without
    // checking anything.
    int batches = 0;
    for (const auto& entry : fs::recursive_directory_iterator(docs / "gallery")) {
        if (!entry.path().string().ends_with(".manifest.toml"))
            continue;
        // Adds the file's name to a failure inside the loop, which would otherwise not say which
        // manifest differs.
        SCOPED_TRACE(entry.path().string());
        // Compares bytes, not content, so a change to the order of keys, the spacing or the form
        // of numbers in the writer shows here.
        EXPECT_EQ(ManifestToToml(ReadManifest(entry.path())), testing::ReadBytes(entry.path()));
        ++batches;
    }
    EXPECT_GT(batches, 0);
}

// Each tool reads only its own manifests, and says which tool the other's is for.
TEST(Manifest, EachToolRefusesTheOthersManifest) {
    try {
        ParseManifest(ManifestToToml(FitSample()), "fit.manifest.toml");
        ADD_FAILURE() << "a batch read a fit's manifest";
    } catch (const ManifestError& error) {
        EXPECT_THAT(error.what(), HasSubstr("fit.manifest.toml:3: is the manifest of a fit; "
                                            "kelvane-batch fit --repeat repeats it"));
    }
    // In this direction the message follows the file's name directly, without a line number.
    try {
        ParseManifest(ManifestToToml(Sample()), "runs.manifest.toml", ManifestKind::Fit);
        ADD_FAILURE() << "a fit read a batch's manifest";
    } catch (const ManifestError& error) {
        EXPECT_THAT(error.what(), HasSubstr("runs.manifest.toml: not the manifest of a fit"));
    }
}

// Takes the same steps as ExpectRefused, but on FitSample's text and with the kind Fit, without
// which the reader would refuse even an undamaged text.
void ExpectFitRefused(const Damage& damage) {
    std::string text = ManifestToToml(FitSample());
    const auto at = text.find(damage.find);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(damage.find).size(), damage.replace);
    try {
        ParseManifest(text, "m.toml", ManifestKind::Fit);
        ADD_FAILURE() << "accepted";
    } catch (const ManifestError& error) {
        EXPECT_THAT(error.what(), ::testing::StartsWith("m.toml"));
        EXPECT_THAT(error.what(), HasSubstr(damage.says));
        EXPECT_THAT(error.what(), ::testing::Not(HasSubstr("\n")));
    }
}

// Separate from the batch's cases for the same reason as the network suite: the fragments come
// from FitSample.
class DamagedFitManifest : public DamagedManifest {};

TEST_P(DamagedFitManifest, IsRefusedWithItsPlace) { ExpectFitRefused(GetParam()); }

// BootstrapBeyondAnInt uses 2 to the power 32, which would become 0, an allowed value, if it were
// cut to 32 bits before the range check. RunsAReal shows that 200.0 does not pass as an integer.
// NoFitTable renames the table and so leaves its keys where the reader does not look for them.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedFitManifest,
    ::testing::Values(
        Damage{"Kind", "kind = \"fit\"", "kind = \"batch\"", "not the manifest of a fit"},
        Damage{"NoFitTable", "[fit]", "[fitted]", "the key fit is missing"},
        Damage{"NoData", "data = \"savings.csv\"", "", "fit.data is missing"},
        Damage{"DataHash", "data_sha256 = \"ffff", "data_sha256 = \"Ffff",
               "fit.data_sha256 must be 64 hexadecimal digits"},
        Damage{"FreeNotStrings", "free = [", "free = [1, ", "fit.free must be a list of strings"},
        Damage{"ZeroRuns", "runs = 200", "runs = 0", "fit.runs must be an integer from 1"},
        Damage{"RunsAReal", "runs = 200", "runs = 200.0", "fit.runs must be an integer"},
        Damage{"SeedTooBig", "seed = 4294967295", "seed = 4294967296", "0 to 4294967295"},
        Damage{"NoEvaluations", "max_evaluations = 40", "max_evaluations = 0",
               "fit.max_evaluations must be an integer from 1"},
        Damage{"BootstrapBeyondAnInt", "bootstrap = 7", "bootstrap = 4294967296",
               "fit.bootstrap must be an integer from 0 to 2147483647"},
        Damage{"Experiment", "cycles = 50", "cycles = 0", "settling.cycles"},
        Damage{"OutputKind", "kind = \"trace\"", "kind = \"runs\"",
               "output.kind must be \"fit\", \"trace\", \"summary\" or \"chart\""},
        Damage{"KindTwice", "kind = \"chart\"", "kind = \"fit\"",
               "is listed twice; a fit writes one file of each kind"},
        Damage{"OutputHash", "sha256 = \"cccc", "sha256 = \"xccc", "64 hexadecimal digits"},
        Damage{"NotToml", "[fit]", "[fit", "not a manifest"}));

// VersionProblem returns an empty optional when the manifest can be repeated, and otherwise the
// text of the problem. From 1.0.0, the program's version may move to 1.0.7 but not to 1.1.0 or
// 2.0.0.
TEST(Manifest, VersionsSharingMajorAndMinorRepeatEachOther) {
    Manifest manifest = Sample();
    EXPECT_FALSE(VersionProblem(manifest, "1.0.0"));
    EXPECT_FALSE(VersionProblem(manifest, "1.0.7"));
    EXPECT_THAT(VersionProblem(manifest, "1.1.0").value_or(""), HasSubstr("version 1.0.x"));
    EXPECT_TRUE(VersionProblem(manifest, "2.0.0"));
    // A version that cannot be read as numbers counts as a problem, not as a match.
    manifest.version = "garbled";
    EXPECT_TRUE(VersionProblem(manifest, "1.0.0"));
}

// BatchDifference names what differs, or returns nothing when two manifests can belong to one
// batch. Before most changes b is set back to a, so that a single difference is there to be named.
TEST(Manifest, ShardsOfOneBatchDifferOnlyInIndexAndOutputs) {
    const Manifest a = Sample();
    Manifest b = a;
    b.shard = ShardSlice{5, 7};
    b.outputs.clear();
    EXPECT_FALSE(BatchDifference(a, b));
    // The index may differ between shards but not the count: 5/8 cuts the runs in other places
    // than 2/7.
    b.shard = ShardSlice{5, 8};
    EXPECT_EQ(BatchDifference(a, b), "the number of shards");
    b = a;
    // Leaves the swept schedule.target_blocks with one value instead of two.
    b.sweeps[1].values.pop_back();
    EXPECT_EQ(BatchDifference(a, b), "--sweep");
    b = a;
    SetParameter(b.experiment, "learning.rate", "0.031");
    EXPECT_EQ(BatchDifference(a, b), "the experiment");
}

// Shards lie in folders of their own, so the same network file is known by its
// bytes and the same saving by its blocks, not by the names from each manifest.
TEST(Manifest, ShardsOfOneBatchBeginWithTheSameNetworkAndSaveAfterTheSameBlocks) {
    const Manifest a = NetworkSample();
    Manifest b = a;
    // Other paths with the same hash and the same blocks are no difference.
    b.input->file = "elsewhere/started.h5";
    b.networks->folder = "../shard-2/nets";
    EXPECT_FALSE(BatchDifference(a, b));
    b.input->sha256 = std::string(64, 'e');
    EXPECT_EQ(BatchDifference(a, b), "the network file the runs began with");
    b = a;
    // The bytes are still the same here, yet a different option counts as a different beginning.
    b.input->option = "--resume";
    EXPECT_EQ(BatchDifference(a, b), "the network file the runs began with");
    b = a;
    b.input.reset();
    EXPECT_EQ(BatchDifference(a, b), "the network file the runs began with");
    b = a;
    b.networks->blocks = {0, 57};
    EXPECT_EQ(BatchDifference(a, b), "--save-networks or --save-blocks");
    // Saving no networks at all is reported in the same words as saving after other blocks.
    b.networks.reset();
    EXPECT_EQ(BatchDifference(a, b), "--save-networks or --save-blocks");
}

// The slices of all shards cover runs 1..R once each, in order, as evenly as can be.
TEST(Manifest, ShardSlicesCoverEveryRunOnce) {
    // Covers counts that divide evenly and counts that do not. For 7 runs in 3 shards the slices
    // may hold 2 or 3 runs, and to reach 7 exactly one of them holds 3.
    for (const auto& [runs, count] : {std::pair<std::uint64_t, std::uint64_t>{6, 3},
                                      {7, 3},
                                      {5, 5},
                                      {1'000'000, 7},
                                      {100'000, 64}}) {
        // The run the next slice must begin with. Runs and shards both count from 1, so a gap or
        // an overlap fails at the slice where it occurs.
        std::uint64_t next = 1;
        for (std::uint64_t index = 1; index <= count; ++index) {
            const ShardRuns slice = RunsOfShard({index, count}, runs);
            EXPECT_EQ(slice.first, next);
            EXPECT_GE(slice.count, runs / count);
            EXPECT_LE(slice.count, runs / count + 1);
            next += slice.count;
        }
        // One past the last run, which shows that the slices end exactly at the last one.
        EXPECT_EQ(next, runs + 1);
    }
}

// Asking for the digest must not end the calculation: after hex has given the digest of "a", two
// more letters lead to that of "abc".
TEST(Sha256, KnownDigestsWholeAndInPieces) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Sha256 pieces;
    pieces.update("a");
    EXPECT_EQ(pieces.hex(), Sha256Hex("a"));
    pieces.update("bc");
    EXPECT_EQ(pieces.hex(), Sha256Hex("abc"));
    TempFolder folder;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is read.
    std::ofstream(folder.path() / "f") << "abc";
    EXPECT_EQ(Sha256OfFile(folder.path() / "f"), Sha256Hex("abc"));
}

}  // namespace
}  // namespace kelvane
