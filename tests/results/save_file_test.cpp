// The POSIX save file of the build without Qt, with both kinds of temporary
// file: the unnamed one, and the named one it falls back on where the file
// system has no unnamed files. Either is gone after a commit, a failed commit
// or a discard, and only a commit touches the real file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "results/save_file.h"
#include "tests/experiment/temp_folder.h"
#include "tests/results/folder_contents.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing::Entries;
using ::testing::MatchesRegex;
using ::testing::Not;
using testing::ReadBytes;

class SaveFileKinds : public ::testing::TestWithParam<SaveFile::Temporary> {
protected:
    TempFolder folder;
    const fs::path old = folder.Write("runs.csv", "earlier results\n");
};

TEST_P(SaveFileKinds, CommitPutsEveryByteInPlaceAndLeavesNothingElse) {
    SaveFile file(old.string(), GetParam());
    ASSERT_EQ(file.open(), "");
    ASSERT_TRUE(file.write("run,"));
    ASSERT_TRUE(file.write(std::string(70'000, '7')));
    EXPECT_EQ(ReadBytes(old), "earlier results\n");
    EXPECT_EQ(file.commit(), "");
    EXPECT_EQ(ReadBytes(old), "run," + std::string(70'000, '7'));
    EXPECT_THAT(Entries(folder.path()), ElementsAre("runs.csv"));
}

TEST_P(SaveFileKinds, DiscardLeavesTheOldFileAndNothingElse) {
    {
        SaveFile file(old.string(), GetParam());
        ASSERT_EQ(file.open(), "");
        ASSERT_TRUE(file.write("partial"));
        file.discard();
        EXPECT_THAT(Entries(folder.path()), ElementsAre("runs.csv"));
        ASSERT_EQ(file.open(), "");
        ASSERT_TRUE(file.write("partial"));
    }  // and the same when it goes without a commit
    EXPECT_EQ(ReadBytes(old), "earlier results\n");
    EXPECT_THAT(Entries(folder.path()), ElementsAre("runs.csv"));
}

TEST_P(SaveFileKinds, FailedCommitSaysWhyAndRemovesTheTemporaryFile) {
    const fs::path target = folder.path() / "summary.csv";
    SaveFile file(target.string(), GetParam());
    ASSERT_EQ(file.open(), "");
    ASSERT_TRUE(file.write("block\n"));
    folder.Write("summary.csv/kept", "x");
    EXPECT_THAT(file.commit(), Not(""));
    EXPECT_THAT(Entries(folder.path()), ElementsAre("runs.csv", "summary.csv"));
}

INSTANTIATE_TEST_SUITE_P(Temporaries, SaveFileKinds,
                         ::testing::Values(SaveFile::Temporary::UnnamedWherePossible,
                                           SaveFile::Temporary::Named),
                         [](const auto& info) {
                             return info.param == SaveFile::Temporary::Named ? "Named" : "Unnamed";
                         });

// Renaming is atomic only within one file system: the named temporary file
// lies in the real file's own folder.
TEST(SaveFile, NamedTemporaryFileLiesBesideTheRealOne) {
    TempFolder folder;
    SaveFile file((folder.path() / "runs.csv").string(), SaveFile::Temporary::Named);
    ASSERT_EQ(file.open(), "");
    EXPECT_THAT(Entries(folder.path()), ElementsAre(MatchesRegex("runs\\.csv\\..+")));
}

}  // namespace
}  // namespace kelvane
