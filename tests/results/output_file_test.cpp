// The files a batch writes: a file is replaced only by a complete one, and a failure is an
// error that names the file, never a half-written file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "results/output_file.h"
#include "results/sha256.h"
#include "tests/experiment/temp_folder.h"
#include "tests/results/folder_contents.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing::Entries;
using ::testing::HasSubstr;
using testing::ReadBytes;
using ::testing::StartsWith;

// Whether the folder's file system can make files without a name, which is
// how a file in progress stays out of sight until it is complete.
bool HasUnnamedFiles(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

fs::perms Permissions(const fs::path& file) {
    return fs::status(file).permissions() & fs::perms::mask;
}

class OutputFiles : public ::testing::Test {
protected:
    TempFolder folder;
    const fs::path old = folder.Write("runs.csv", "earlier results\n");
};

TEST_F(OutputFiles, CommitReplacesTheFileWithEveryByteAndKeepsItsPermissions) {
    fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    OutputFile file("--out", old.string());
    ASSERT_EQ(file.open(), "");
    ASSERT_TRUE(file.write("run,seed\n"));
    ASSERT_TRUE(file.write("1,7\n"));
    // Nothing is replaced before the commit.
    EXPECT_EQ(ReadBytes(old), "earlier results\n");

    EXPECT_EQ(file.commit(), "");
    EXPECT_EQ(ReadBytes(old), "run,seed\n1,7\n");
    EXPECT_EQ(file.sha256(), Sha256Hex("run,seed\n1,7\n"));
    EXPECT_EQ(Permissions(old),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_THAT(Entries(folder.path()), ElementsAre("runs.csv"));
}

TEST_F(OutputFiles, NewFileGetsTheUsualPermissions) {
    const mode_t mask = ::umask(022);
    OutputFile file("--summary", (folder.path() / "summary.csv").string());
    ASSERT_EQ(file.open(), "");
    ASSERT_TRUE(file.write("block\n"));
    EXPECT_EQ(file.commit(), "");
    ::umask(mask);
    EXPECT_EQ(ReadBytes(folder.path() / "summary.csv"), "block\n");
    EXPECT_EQ(Permissions(folder.path() / "summary.csv"),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

TEST_F(OutputFiles, LinkIsWrittenThroughAndStays) {
    const fs::path link = folder.path() / "latest.csv";
    fs::create_symlink(old.filename(), link);
    OutputFile file("--out", link.string());
    ASSERT_EQ(file.open(), "");
    ASSERT_TRUE(file.write("new\n"));
    EXPECT_EQ(file.commit(), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(old), "new\n");
    EXPECT_THAT(Entries(folder.path()), ElementsAre("latest.csv", "runs.csv"));
}

TEST_F(OutputFiles, FileNotCommittedLeavesTheOldOneAndNothingElse) {
    {
        OutputFile file("--out", old.string());
        ASSERT_EQ(file.open(), "");
        ASSERT_TRUE(file.write(std::string(100'000, 'x')));
    }
    EXPECT_EQ(ReadBytes(old), "earlier results\n");
    EXPECT_THAT(Entries(folder.path()), ElementsAre("runs.csv"));
}

// A full disk, played by a file size limit: the write says so at once, the
// commit refuses, and the old file stays.
TEST_F(OutputFiles, FailedWriteIsAnErrorAndKeepsTheOldFile) {
    OutputFile file("--out", old.string());
    ASSERT_EQ(file.open(), "");
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    limit.rlim_cur = 4096;
    // Ignored, the limit makes write() fail instead of ending the process.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = file.write(std::string(10'000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(written);
    const std::string expected = "--out: writing '" + old.string() + "' failed (File too large)";
    EXPECT_EQ(file.error(), expected);
    EXPECT_EQ(file.commit(), expected);
    EXPECT_EQ(ReadBytes(old), "earlier results\n");
    EXPECT_THAT(Entries(folder.path()), ElementsAre("runs.csv"));
}

TEST_F(OutputFiles, FailedCommitIsAnErrorAndLeavesNoTemporaryFile) {
    const fs::path target = folder.path() / "summary.csv";
    OutputFile file("--summary", target.string());
    ASSERT_EQ(file.open(), "");
    ASSERT_TRUE(file.write("block\n"));
    // Something else takes the name meanwhile: a folder that cannot be replaced.
    folder.Write("summary.csv/kept", "x");

    EXPECT_THAT(file.commit(), StartsWith("--summary: writing '" + target.string() + "' failed ("));
    EXPECT_EQ(ReadBytes(target / "kept"), "x");
    EXPECT_THAT(Entries(folder.path()), ElementsAre("runs.csv", "summary.csv"));
}

// SIGKILL leaves no chance to clean up: the file being written must be out of
// sight all along, where the file system can make files without a name.
TEST_F(OutputFiles, KilledProcessLeavesTheOldFileAndNoPartialOne) {
    if (!HasUnnamedFiles(folder.path()))
        GTEST_SKIP() << "the file system of " << folder.path() << " has no unnamed files";
    const auto write_then_die = [&] {
        OutputFile file("--out", old.string());
        OutputFile other("--summary", (folder.path() / "summary.csv").string());
        if (file.open().empty() && other.open().empty() && file.write(std::string(100'000, 'x')) &&
            other.write("block\n"))
            std::raise(SIGKILL);
        std::exit(1);
    };
    EXPECT_EXIT(write_then_die(), ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadBytes(old), "earlier results\n");
    EXPECT_THAT(Entries(folder.path()), ElementsAre("runs.csv"));
}

struct OpenProblem {
    std::vector<std::string> names;  // relative to the folder, or absolute
    std::vector<std::string> says;
};

void PrintTo(const OpenProblem& c, std::ostream* os) {
    for (const std::string& name : c.names)
        *os << name << ' ';
}

class OutputFilesOpen : public OutputFiles, public ::testing::WithParamInterface<OpenProblem> {};

// Refused before anything is written, in one line naming the option and the
// file or folder; the files already opened are discarded.
TEST_P(OutputFilesOpen, IsRefusedNamingTheOptionAndTheFile) {
    folder.Write("plain-file", "x");
    fs::create_directory(folder.path() / "folder.csv");
    const char* options[] = {"--out", "--summary"};
    std::vector<std::unique_ptr<OutputFile>> files;
    for (std::size_t i = 0; i < GetParam().names.size(); ++i) {
        const fs::path name = GetParam().names[i];
        files.push_back(std::make_unique<OutputFile>(
            options[i], name.is_absolute() ? name.string() : (folder.path() / name).string()));
    }
    const std::string problem = OpenOutputFiles(files);
    for (const std::string& words : GetParam().says)
        EXPECT_THAT(problem, HasSubstr(words));
    files.clear();
    EXPECT_THAT(Entries(folder.path()), ElementsAre("folder.csv", "plain-file", "runs.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputFilesOpen,
    ::testing::Values(OpenProblem{{"runs.csv", "missing/summary.csv"},
                                  {"--summary: the folder '", "missing'", "does not exist"}},
                      OpenProblem{{"runs.csv", "plain-file/summary.csv"},
                                  {"--summary: '", "plain-file'", "is not a folder"}},
                      OpenProblem{{"folder.csv"},
                                  {"--out: '", "folder.csv'", "exists and is not a regular file"}},
                      OpenProblem{{"runs.csv", "./runs.csv"},
                                  {"--summary: names the same file as --out"}},
                      OpenProblem{{"runs.csv", "/proc/kelvane-summary.csv"},
                                  {"--summary: the folder '/proc'", "is not writable ("}}));

}  // namespace
}  // namespace kelvane
