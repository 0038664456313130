// How a network file stores its texts: files of format 2 at a fixed length, in
// the datasets and attributes themselves; files of format 1, which researchers
// already have, as variable-length strings in HDF5's global heap, still read,
// and refused instead of read when a global heap collection is damaged so that
// HDF5 would never finish walking it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <hdf5.h>

#include "experiment/experiment_file.h"
#include "network_file/network_file.h"
#include "run/run_recorder.h"
#include "run/run_resume.h"
#include "run/run_schedule.h"
#include "tests/experiment/temp_folder.h"

namespace kelvane {
namespace {

// Made by the program of format 1 with an experiment of two patterns (AB, AC)
// of 8 units and 2 blocks, run 1 of seed 5, saved after block 1.
std::string Version1Bytes() {
    std::ifstream in(std::string(KELVANE_NETWORK_FILE_DATA) + "/version1.h5", std::ios::binary);
    EXPECT_TRUE(in) << "the format 1 file is missing";
    return {std::istreambuf_iterator<char>(in), {}};
}

// That run's scores, blocks 0 to 2, AB then AC in each block.
const std::vector<double> kVersion1RunScores{
    0.035092522696811526, 0.20698456410559307, 0.045156178404857493,
    0.22464903372460451,  0.058334477220972528, 0.24234892343541994};

TEST(NetworkFileVersion1, IsReadAndContinuesToItsRunsBits) {
    const SavedNetwork saved = ParseNetworkFile(Version1Bytes(), "version1.h5");
    EXPECT_EQ(saved.patternNames, (std::vector<std::string>{"AB", "AC"}));
    EXPECT_EQ(saved.seed, 5u);
    EXPECT_EQ(saved.block, 1);
    EXPECT_EQ(saved.Units(), 8);
    EXPECT_EQ(saved.scores,
              std::vector<double>(kVersion1RunScores.begin(), kVersion1RunScores.begin() + 4));
    const Experiment experiment = ParseExperiment(saved.experimentToml, "version1.h5", {});
    EXPECT_EQ(experiment.name, "two patterns of eight units");

    RunState state;
    RandomSource random;
    ASSERT_TRUE(random.restore(saved.randomStream));
    LoadNetworkInto(saved, state);
    RunOutcome outcome;
    RunRecorder recorder(outcome, saved.seed, experiment.parameters.schedule.blocks);
    const RunEnding ending =
        ResumeToEnd(state, experiment.parameters, random, ResumePointOf(saved), recorder);
    EXPECT_EQ(ending.how, RunEnd::completed);
    EXPECT_EQ(outcome.scores, kVersion1RunScores);

    // Saved again, it is a file of this program's format holding the same network.
    const std::string rewritten = NetworkFileBytes(saved);
    EXPECT_EQ(ParseNetworkFile(rewritten, "rewritten.h5"), saved);
}

// The first global heap collection of the format 1 file, damaged: its header
// is 16 bytes (signature, version, reserved, size) and its first object's
// header follows (index, references, reserved, size).
struct HeapDamage {
    const char* name;
    std::size_t offset;  // from the collection's signature
    std::size_t width;   // bytes written: the value's eight, then zero bytes
    std::uint64_t value;
};

class DamagedGlobalHeapCollection : public ::testing::TestWithParam<HeapDamage> {};

TEST_P(DamagedGlobalHeapCollection, IsRefusedInsteadOfWalkedForEver) {
    const HeapDamage& damage = GetParam();
    std::string bytes = Version1Bytes();
    const std::size_t collection = bytes.find("GCOL");
    ASSERT_NE(collection, std::string::npos);
    ASSERT_LE(collection + damage.offset + damage.width, bytes.size());
    for (std::size_t i = 0; i < damage.width; ++i)
        bytes[collection + damage.offset + i] =
            i < 8 ? static_cast<char>((damage.value >> (8 * i)) & 0xFF) : '\0';
    try {
        ParseNetworkFile(bytes, "damaged.h5");
        FAIL() << "accepted";
    } catch (const NetworkFileError& error) {
        const std::string line = error.what();
        EXPECT_EQ(line.rfind("damaged.h5: a damaged HDF5 file: a global heap", 0), 0u) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    NetworkFileVersion1, DamagedGlobalHeapCollection,
    ::testing::Values(
        // Index 0 (free space), no references, size 0: a step of no bytes.
        HeapDamage{"FreeSpaceOfNoSize", 16, 16, 0},
        // An object's size of 2^64 - 16: with its header, a step of 2^64.
        HeapDamage{"ObjectSizeThatWrapsTheStepToNothing", 24, 8, ~std::uint64_t{15}}),
    [](const auto& info) { return std::string(info.param.name); });

// HDF5 sets aside the length a variable-length text's descriptor claims before
// reading the text; a damaged length (here 4 GiB - 1) is refused instead.
TEST(NetworkFileVersion1, ATextLongerThanTheFileIsRefusedBeforeHdf5SetsItsBytesAside) {
    std::string bytes = Version1Bytes();
    haddr_t offset = HADDR_UNDEF;
    {
        const TempFolder folder;
        const auto path = (folder.path() / "version1.h5").string();
        std::ofstream(path, std::ios::binary) << bytes;
        const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
        ASSERT_GE(file, 0);
        const hid_t set = H5Dopen2(file, "experiment", H5P_DEFAULT);
        offset = H5Dget_offset(set);
        H5Dclose(set);
        H5Fclose(file);
    }
    ASSERT_NE(offset, HADDR_UNDEF);
    ASSERT_LE(offset + 4, bytes.size());
    bytes.replace(static_cast<std::size_t>(offset), 4, "\xff\xff\xff\xff");
    try {
        ParseNetworkFile(bytes, "damaged.h5");
        FAIL() << "accepted";
    } catch (const NetworkFileError& error) {
        EXPECT_STREQ(error.what(), "damaged.h5: experiment claims texts longer than the file (a damaged file?)");
    }
}

// What HDF5 itself says of a text of the file.
struct StoredText {
    bool variable = true;
    std::string value;
};

StoredText ReadStoredText(hid_t type, const std::function<herr_t(hid_t, void*)>& read,
                          std::size_t count) {
    StoredText stored;
    stored.variable = H5Tis_variable_str(type) > 0;
    if (stored.variable)
        return stored;
    std::string buffer(H5Tget_size(type) * count, '\0');
    EXPECT_GE(read(type, buffer.data()), 0);
    stored.value = buffer;
    return stored;
}

TEST(NetworkFile, TextsAreStoredAtAFixedLengthOutsideTheGlobalHeap) {
    const SavedNetwork saved = ParseNetworkFile(Version1Bytes(), "version1.h5");
    const std::string bytes = NetworkFileBytes(saved);
    EXPECT_EQ(bytes.find("GCOL"), std::string::npos) << "the file has a global heap";

    const TempFolder folder;
    const auto path = (folder.path() / "network.h5").string();
    std::ofstream(path, std::ios::binary) << bytes;
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    ASSERT_GE(file, 0);
    for (const auto& [name, expected] : std::vector<std::pair<std::string, std::string>>{
             {"program_version", saved.programVersion}, {"generator", "mt19937"}}) {
        SCOPED_TRACE(name);
        const hid_t attribute = H5Aopen(file, name.c_str(), H5P_DEFAULT);
        const hid_t type = H5Aget_type(attribute);
        const StoredText stored = ReadStoredText(
            type, [&](hid_t memory, void* into) { return H5Aread(attribute, memory, into); }, 1);
        EXPECT_FALSE(stored.variable);
        EXPECT_EQ(stored.value, expected);
        H5Tclose(type);
        H5Aclose(attribute);
    }
    // Names of equal length fill their texts whole.
    for (const auto& [name, count, expected] : std::vector<std::tuple<std::string, int, std::string>>{
             {"pattern_names", 2, "ABAC"},
             {"experiment", 1, saved.experimentToml}}) {
        SCOPED_TRACE(name);
        const hid_t set = H5Dopen2(file, name.c_str(), H5P_DEFAULT);
        const hid_t type = H5Dget_type(set);
        const StoredText stored = ReadStoredText(
            type,
            [&](hid_t memory, void* into) {
                return H5Dread(set, memory, H5S_ALL, H5S_ALL, H5P_DEFAULT, into);
            },
            static_cast<std::size_t>(count));
        EXPECT_FALSE(stored.variable);
        EXPECT_EQ(stored.value, expected);
        H5Tclose(type);
        H5Dclose(set);
    }
    std::int32_t format = 0;
    const hid_t attribute = H5Aopen(file, "format_version", H5P_DEFAULT);
    EXPECT_GE(H5Aread(attribute, H5T_NATIVE_INT32, &format), 0);
    EXPECT_EQ(format, 2);
    H5Aclose(attribute);
    H5Fclose(file);
}

}  // namespace
}  // namespace kelvane
