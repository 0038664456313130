// kelvane-batch with network files: networks saved after the blocks asked for,
// a saved run continued to the runs file of the run made in one piece, runs
// started from a saved network, and bad files refused before any run.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "tests/batch/batch_process.h"

namespace kelvane::testing {
namespace {

// Runs the batch tool as a user would and judges it by its exit code, its messages and the bytes
// it writes. Before each test, the fixture makes a new temporary folder and runs one two-run batch
// there, which leaves whole.csv, its manifest and six saved networks under nets. The tests then
// start the tool again in the same folder, to resume, start from, repeat or refuse those files.
// They compare its output with a reference batch or with the saved bytes. The tool is given names
// relative to that folder, while the tests read the same files through full paths.
class NetworkFilesCli : public ::testing::Test {
protected:
    // A failed ASSERT here ends the setup and GoogleTest then skips the test body, so no test goes
    // on without the saved networks.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // The two runs take seeds 500 and 501, one after the other; later tests rely on run 2
        // having seed 501. The blocks are given out of order and with a space, so that the list
        // has to be both parsed and sorted.
        const BatchResult saved =
            RunBatch({"--runs", "2", "--seed", "500", "--threads", "2", "--quiet", "--out",
                      "whole.csv", "--save-networks", "nets", "--save-blocks", "30, 0,57"},
                     folder_.path());
        ASSERT_TRUE(saved.endedNormallyWith(0)) << saved.err;
    }
    QString path(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    // Deleted with the fixture. As each test has its own folder, a test may overwrite or remove
    // saved networks without harm to another.
    QTemporaryDir folder_;
};

TEST_F(NetworkFilesCli, SavesEachRunsNetworkAfterTheBlocksAskedFor) {
    // The list is compared whole, so an extra file fails as a missing one does. Run and block
    // numbers are padded with zeros, which makes name order the same as run and block order.
    EXPECT_EQ(FolderEntries(path("nets")),
              QStringList({"run-000001-block-000.h5", "run-000001-block-030.h5",
                           "run-000001-block-057.h5", "run-000002-block-000.h5",
                           "run-000002-block-030.h5", "run-000002-block-057.h5"}));
}

TEST_F(NetworkFilesCli, AResumedRunWritesTheRunsFileOfTheRunMadeInOnePiece) {
    // The reference for run 2 of the fixture's batch: a batch of one run whose first seed is 501.
    // Its rows are numbered run 1, so the resumed file must number its run 1 too, although the
    // network was saved by run 2.
    const BatchResult whole =
        RunBatch({"--runs", "1", "--seed", "501", "--quiet", "--out", "one.csv"}, folder_.path());
    ASSERT_TRUE(whole.endedNormallyWith(0)) << whole.err;
    // The first block, one in the middle and the last: at 57 no block is left to run, yet the file
    // must still hold the rows of all the earlier blocks.
    for (const char* block : {"000", "030", "057"}) {
        const QString file = QString("nets/run-000002-block-%1.h5").arg(block);
        const BatchResult resumed =
            RunBatch({"--resume", file, "--quiet", "--out", "resumed.csv"}, folder_.path());
        // Every pass writes the same resumed.csv. Without this stop, a failed resume would leave
        // the file of the pass before it, and the comparison would pass on old rows.
        ASSERT_TRUE(resumed.endedNormallyWith(0)) << resumed.err;
        EXPECT_EQ(ReadFile(path("resumed.csv")), ReadFile(path("one.csv"))) << block;
    }
}

// Every pattern is saved with the network: a run of twelve, continued from the
// middle of its second phase, writes the runs file of the run made in one piece,
// and a new run starts from it.
TEST_F(NetworkFilesCli, ARunOfSeveralPatternsIsSavedResumedAndStartedFrom) {
    // The macro must expand to a string literal, as it is joined to the literal after it at
    // compile time.
    const QString experiment = KELVANE_EXPERIMENTS_DIR "/ab-ac-interleaved.toml";
    const BatchResult whole =
        RunBatch({"--experiment", experiment, "--runs", "1", "--seed", "77", "--quiet", "--out",
                  "twelve.csv", "--save-networks", "twelve", "--save-blocks", "13"},
                 folder_.path());
    ASSERT_TRUE(whole.endedNormallyWith(0)) << whole.err;
    // No experiment, seed or number of runs is given: the resumed run has to take them from the
    // network file.
    const BatchResult resumed = RunBatch(
        {"--resume", "twelve/run-000001-block-013.h5", "--quiet", "--out", "resumed.csv"},
        folder_.path());
    ASSERT_TRUE(resumed.endedNormallyWith(0)) << resumed.err;
    EXPECT_EQ(ReadFile(path("resumed.csv")), ReadFile(path("twelve.csv")));
    const BatchResult started =
        RunBatch({"--start-from", "twelve/run-000001-block-013.h5", "--experiment", experiment,
                  "--runs", "1", "--seed", "78", "--quiet", "--out", "started.csv"},
                 folder_.path());
    EXPECT_TRUE(started.endedNormallyWith(0)) << started.err;
    // Without --experiment, the experiment the network was run under, which
    // --set then changes (the default has no second phase to set).
    const BatchResult own = RunBatch({"--start-from", "twelve/run-000001-block-013.h5", "--runs",
                                      "1", "--seed", "78", "--quiet", "--out", "own.csv"},
                                     folder_.path());
    ASSERT_TRUE(own.endedNormallyWith(0)) << own.err;
    // Both batches use seed 78 and the same network, so equal bytes show that the experiment kept
    // in the file is the one named on the command line.
    EXPECT_EQ(ReadFile(path("own.csv")), ReadFile(path("started.csv")));
    const BatchResult set =
        RunBatch({"--start-from", "twelve/run-000001-block-013.h5", "--set", "phase.2.blocks=3",
                  "--runs", "1", "--seed", "78", "--quiet", "--out", "set.csv"},
                 folder_.path());
    ASSERT_TRUE(set.endedNormallyWith(0)) << set.err;
    // A shorter second phase gives fewer block rows for the single run, so counting lines is
    // enough to see that --set took effect.
    EXPECT_LT(Lines(ReadFile(path("set.csv"))).size(), Lines(ReadFile(path("own.csv"))).size());
}

TEST_F(NetworkFilesCli, TheManifestListsTheSavedNetworksAndARepeatMakesTheirBytesAgain) {
    // The manifest takes its name from the runs file: whole.csv gives whole.manifest.toml.
    const std::string manifest = ReadFile(path("whole.manifest.toml"));
    EXPECT_NE(manifest.find("[networks]\nfolder = \"nets\"\nblocks = [0, 30, 57]\n"),
              std::string::npos)
        << manifest;
    const QStringList saved = FolderEntries(path("nets"));
    // Two runs times three blocks. The count also keeps the loops below from passing on an empty
    // list.
    ASSERT_EQ(saved.size(), 6);
    std::size_t listedAt = 0;
    for (const QString& name : saved) {
        // The hash is worked out here from the bytes on disk, so the manifest is checked against
        // the file and not against the tool's own account of it.
        const QByteArray digest = QCryptographicHash::hash(
            QByteArray::fromStdString(ReadFile(path("nets/" + name))), QCryptographicHash::Sha256);
        const std::string entry = "kind = \"network\"\nfile = \"nets/" + name.toStdString() +
                                  "\"\nsha256 = \"" + digest.toHex().toStdString() + "\"\n";
        // In run and block order, whichever thread saved first.
        const std::size_t at = manifest.find(entry);
        // The entry is searched for as one piece of text, so the name and the hash must stand
        // together; a right hash under another file's name is not found.
        ASSERT_NE(at, std::string::npos) << entry;
        EXPECT_GT(at, listedAt) << entry;
        listedAt = at;
    }

    // The saved networks are outputs of the batch, so the repeat makes them again under
    // again/nets, in the same place relative to the new folder.
    const BatchResult repeated =
        RunBatch({"--repeat", "whole.manifest.toml", "--out-dir", "again"}, folder_.path());
    ASSERT_TRUE(repeated.endedNormallyWith(0)) << repeated.err;
    EXPECT_NE(repeated.err.find("every byte is the same"), std::string::npos) << repeated.err;
    EXPECT_NE(repeated.err.find("nets/run-000002-block-057.h5"), std::string::npos)
        << repeated.err;
    // Equal names come first: the loop below walks only the recorded names and would not notice an
    // extra file.
    ASSERT_EQ(FolderEntries(path("again/nets")), saved);
    for (const QString& name : saved)
        EXPECT_EQ(ReadFile(path("again/nets/" + name)), ReadFile(path("nets/" + name))) << name.toStdString();

    // A recorded network that no longer has its bytes is reported.
    QFile::remove(path("nets/run-000001-block-030.h5"));
    // QFile::copy does not overwrite, so the old file had to be removed first. The replacement is
    // a whole network of the same block from the other run, and only its bytes give it away.
    QFile::copy(path("nets/run-000002-block-030.h5"), path("nets/run-000001-block-030.h5"));
    const BatchResult changed =
        RunBatch({"--repeat", "whole.manifest.toml", "--out-dir", "third"}, folder_.path());
    // Exit code 3 tells of a difference found by a repeat, where 2 is for a batch refused before
    // it runs.
    EXPECT_TRUE(changed.endedNormallyWith(3)) << changed.err;
    EXPECT_NE(changed.err.find("run-000001-block-030.h5 has changed"), std::string::npos)
        << changed.err;
}

// A batch that begins with a network file records the file's bytes; its repeat
// begins with those bytes or not at all.
TEST_F(NetworkFilesCli, BatchesBeginningWithANetworkFileAreRepeatedFromTheSameBytes) {
    struct Case {
        // The network file must be the second argument, since the test reads its name from index
        // 1.
        QStringList arguments;
        const char* option;
    };
    const std::vector<Case> cases{
        {{"--start-from", "nets/run-000001-block-057.h5", "--runs", "2", "--seed", "9"},
         "--start-from"},
        {{"--resume", "nets/run-000002-block-030.h5"}, "--resume"},
    };
    for (const Case& c : cases) {
        // The output goes one folder down, so that the manifest and the network file lie in
        // different folders. mkpath also succeeds when the folder is there already, as it is in
        // the second pass.
        QDir(folder_.path()).mkpath("batch");
        QStringList arguments = c.arguments;
        arguments << "--quiet"
                  << "--out"
                  << "batch/runs.csv";
        const BatchResult first = RunBatch(arguments, folder_.path());
        ASSERT_TRUE(first.endedNormallyWith(0)) << c.option << ": " << first.err;
        const std::string manifest = ReadFile(path("batch/runs.manifest.toml"));
        const QString file = c.arguments[1];
        const QByteArray digest = QCryptographicHash::hash(
            QByteArray::fromStdString(ReadFile(path(file))), QCryptographicHash::Sha256);
        // Named from the manifest's folder, as its outputs are.
        EXPECT_NE(manifest.find("[input]\noption = \"" + std::string(c.option) +
                                "\"\nfile = \"../" + file.toStdString() + "\"\nsha256 = \"" +
                                digest.toHex().toStdString() + "\"\n"),
                  std::string::npos)
            << manifest;

        const BatchResult repeated =
            RunBatch({"--repeat", "batch/runs.manifest.toml", "--out-dir", "again"},
                     folder_.path());
        EXPECT_TRUE(repeated.endedNormallyWith(0)) << c.option << ": " << repeated.err;
        EXPECT_EQ(ReadFile(path("again/runs.csv")), ReadFile(path("batch/runs.csv"))) << c.option;

        // Another network in its place is refused before any run.
        const QString other = file.contains("block-057") ? "nets/run-000002-block-057.h5"
                                                         : "nets/run-000001-block-030.h5";
        // Kept so that the file can be put back once the refusal has been seen.
        const std::string original = ReadFile(path(file));
        WriteFile(path(file), ReadFile(path(other)));
        const BatchResult refused =
            RunBatch({"--repeat", "batch/runs.manifest.toml", "--out-dir", "refused"},
                     folder_.path());
        // A changed input ends with 2, not with the 3 of a changed output: without the recorded
        // bytes there is nothing to repeat.
        EXPECT_TRUE(refused.endedNormallyWith(2)) << c.option << ": " << refused.err;
        EXPECT_EQ(Lines(refused.err).size(), 1u) << refused.err;
        EXPECT_NE(refused.err.find(file.toStdString() + " has changed since"), std::string::npos)
            << refused.err;
        EXPECT_FALSE(QFile::exists(path("refused/runs.csv"))) << c.option;
        // Puts back the network that the setup saved, so that the next case finds nets as the
        // first one did.
        WriteFile(path(file), original);
        // Otherwise a repeat that failed in the next pass could be compared with the rows this
        // pass left behind.
        QDir(path("again")).removeRecursively();
    }
}

TEST_F(NetworkFilesCli, RunsStartedFromASavedNetworkBeginWithItsScores) {
    const BatchResult started = RunBatch({"--start-from", "nets/run-000001-block-057.h5", "--runs",
                                          "2", "--seed", "9", "--quiet", "--out", "s.csv"},
                                         folder_.path());
    ASSERT_TRUE(started.endedNormallyWith(0)) << started.err;
    // The saved run's block 57 row, and the new runs' block 0 rows.
    std::string savedScore;
    // A row reads run, seed, attempts, block, score, status. Skipping the four characters of
    // ",57," keeps the score and the status, everything after the block.
    for (const std::string& line : Lines(ReadFile(path("whole.csv"))))
        if (line.rfind("1,500,", 0) == 0 && line.find(",57,") != std::string::npos)
            savedScore = line.substr(line.find(",57,") + 4);
    // Had no row matched, the comparisons below would be made against an empty text.
    ASSERT_FALSE(savedScore.empty());
    const std::vector<std::string> lines = Lines(ReadFile(path("s.csv")));
    int blockZeroRows = 0;
    for (const std::string& line : lines) {
        // Two runs from seed 9 have seeds 9 and 10, and their attempts column is empty, hence the
        // two commas before block 0.
        if (line.rfind("1,9,,0,", 0) == 0 || line.rfind("2,10,,0,", 0) == 0) {
            ++blockZeroRows;
            EXPECT_EQ(line.substr(line.find(",,0,") + 4), savedScore) << line;
        }
    }
    // The loop checks only the rows it finds; the count makes sure that both runs had one.
    EXPECT_EQ(blockZeroRows, 2);
}

TEST_F(NetworkFilesCli, BadFilesAndOptionsAreRefusedBeforeAnyRunWithOneLine) {
    WriteFile(path("text.h5"), "units = 40\n");
    const std::string good = ReadFile(path("nets/run-000001-block-030.h5"));
    // The first third still begins as an HDF5 file does, so it reaches a different message from
    // text.h5, which is plain text under the same extension.
    WriteFile(path("truncated.h5"), good.substr(0, good.size() / 3));
    struct Case {
        QStringList arguments;
        // A part of the one line expected, not the whole of it.
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--start-from", "text.h5"}, "--start-from: text.h5: not an HDF5 file"},
        {{"--resume", "truncated.h5"}, "--resume: truncated.h5: a damaged or truncated HDF5 file"},
        {{"--start-from", "none.h5"}, "--start-from: none.h5: no such file"},
        {{"--resume", "nets"}, "--resume: nets: a folder, not a network file"},
        {{"--start-from", "nets/run-000001-block-030.h5", "--set", "network.units=41"},
         "the network has 40 units, the experiment 41"},
        {{"--save-blocks", "3"}, "--save-blocks: goes with --save-networks"},
        {{"--save-networks", "more", "--save-blocks", "3, 58"},
         "--save-blocks: '58' is not a block from 0 to 57"},
        {{"--resume", "nets/run-000001-block-030.h5", "--start-from",
          "nets/run-000001-block-030.h5"},
         "--start-from cannot go with it"},
        // A network of one pattern has none of the others to run.
        {{"--start-from", "nets/run-000001-block-030.h5", "--experiment",
          KELVANE_EXPERIMENTS_DIR "/ab-ac-interleaved.toml"},
         "--start-from: nets/run-000001-block-030.h5: the network has 1 pattern, the "
         "experiment 12"},
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        arguments << "--quiet"
                  << "--out"
                  << "refused.csv";
        // The cases share one output name. That works because no case may write it: a file left by
        // one would fail those after it as well.
        const BatchResult result = RunBatch(arguments, folder_.path());
        EXPECT_TRUE(result.endedNormallyWith(2)) << c.message << ": " << result.err;
        EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(QFile::exists(path("refused.csv"))) << c.message;
    }
}

}  // namespace
}  // namespace kelvane::testing
