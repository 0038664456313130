// Network files: what is saved is read back field for field and byte for byte,
// a run saved after any block and resumed gives the bits of the run made in one
// piece, and a damaged file is refused with one line before anything runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <hdf5.h>

#include "experiment/experiment_file.h"
#include "model/kernel_paths.h"
#include "network_file/network_file.h"
#include "network_file/network_keeper.h"
#include "results/pattern_names.h"
#include "run/run_ending.h"
#include "run/run_recorder.h"
#include "run/run_resume.h"
#include "run/run_schedule.h"
#include "tests/experiment/temp_folder.h"

namespace kelvane {
namespace {

// The default experiment, or a short one of another size with the settings of
// the shipped capacity experiments.
Experiment ExperimentOf(int units = kDefaultUnits) {
    // The default size, 40 units, gives the default experiment with its 57 blocks; any other size
    // gives a schedule of 6 blocks. A caller that saves after a block must choose one the schedule
    // reaches: 3 suits 200 units, 30 would not.
    if (units == kDefaultUnits)
        return Experiment{};
    const std::string text =
        "[network]\nunits = " + std::to_string(units) +
        "\ndeviate_sd = 0.223607\n[learning]\nrate = 0.009\n"
        "[preparation]\nmax_attempts = 10000\n"
        "[schedule]\nblocks = 6\ntarget_blocks = \"3-4\"\n[display]\nchart_from = 1\n";
    return ParseExperiment(text, "short.toml", {});
}

// What a run leaves behind to be compared. RunAndSave fills every member; Resume leaves `saved` as
// constructed, because it starts from a saved network instead of making one.
struct WholeRun {
    RunOutcome outcome;
    RunState state;
    SavedNetwork saved;
    // Where the random stream stands after the run. Two runs that agree here have also drawn
    // equally many numbers, which equal weights alone would not show.
    MersenneTwister::Saved streamAtEnd;
};

// Makes a run from `seed` to its end and keeps a copy of the network as it stood after block
// `saveAfter`, where 0 means the accepted network before any block. One call therefore yields both
// the file to resume from and the result the resumed run must reach.
WholeRun RunAndSave(const Experiment& experiment, std::uint32_t seed, int saveAfter) {
    WholeRun run;
    RandomSource random;
    // Stays empty if the keeper never hands a network over, as when `saveAfter` is not a block of
    // the schedule, so that case can be told from a saved network.
    std::optional<SavedNetwork> saved;
    // The keeper the batch tool and Python save networks through.
    NetworkKeeper events(
        run.outcome, seed, experiment.parameters.schedule.blocks, run.state, random,
        ExperimentToToml(experiment), "1.0.0", [saveAfter](int block) { return block == saveAfter; },
        [&saved](SavedNetwork&& network) { saved = std::move(network); },
        KeptNetworks::activationsAndWeights);
    // The keeper holds the same `run.state` and `random` that are passed here, so what it saves
    // after a block is the network and the stream at that moment. A copy of either would save a
    // state the run had already left.
    const RunEnding ending = RunToEnd(run.state, experiment.parameters, random, seed, events);
    EXPECT_EQ(ending.how, RunEnd::completed);
    EXPECT_TRUE(saved.has_value());
    // The check above only records a failure, because ASSERT macros cannot be used in a function
    // that returns a value. Without this test an empty optional would be dereferenced.
    if (saved)
        run.saved = *saved;
    run.streamAtEnd = random.save();
    return run;
}

// Resumes from the file's bytes, as a later process would.
WholeRun Resume(const std::string& bytes, const Experiment& experiment) {
    const SavedNetwork saved = ParseNetworkFile(bytes, "saved.h5");
    WholeRun run;
    RandomSource random;
    // The stream goes on from the saved position and is not seeded again: seeding would repeat the
    // draws from the start of the run, and the remaining blocks would differ.
    EXPECT_TRUE(random.restore(saved.randomStream));
    LoadNetworkInto(saved, run.state);
    // The recorder gets the seed from the file, so the outcome names the seed the run was first
    // started with, although nothing is seeded here.
    RunRecorder events(run.outcome, saved.seed, experiment.parameters.schedule.blocks,
                       KeptNetworks::activationsAndWeights);
    // The resume point carries what the blocks before the save left on record. The callers compare
    // the whole list of scores, so those of the earlier blocks must come from the file.
    const RunEnding ending =
        ResumeToEnd(run.state, experiment.parameters, random, ResumePointOf(saved), events);
    EXPECT_EQ(ending.how, RunEnd::completed);
    run.streamAtEnd = random.save();
    return run;
}

TEST(NetworkFile, SavedLoadedAndSavedAgainGivesTheSameBytesAndEveryField) {
    const WholeRun run = RunAndSave(ExperimentOf(), 20260101u, 30);
    const std::string bytes = NetworkFileBytes(run.saved);
    const SavedNetwork loaded = ParseNetworkFile(bytes, "saved.h5");
    // Equal fields show that reading loses nothing the comparison covers; equal bytes, on the next
    // line, show that writing the same network again gives the same file.
    EXPECT_EQ(loaded, run.saved);
    EXPECT_EQ(NetworkFileBytes(loaded), bytes);
    EXPECT_EQ(loaded.block, 30);
    // One score for the accepted network, counted as block 0, and one for each of blocks 1 to 30,
    // with a single pattern: 31.
    EXPECT_EQ(loaded.scores.size(), 31u);
    EXPECT_EQ(loaded.patternNames, std::vector<std::string>{"target"});

    TempFolder folder;
    const auto path = folder.path() / "network.h5";
    ASSERT_EQ(SaveNetworkFile(path, run.saved), "");
    EXPECT_EQ(LoadNetworkFile(path), run.saved);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes)
        << "the file on disk is the bytes made in memory";
}

TEST(NetworkFile, TheLargestNetworkWithItsExperimentsTextIsReadBack) {
    Experiment experiment = ExperimentOf(2048);
    // The long decimals are there to make the experiment's text long: 2048 values of up to 18
    // characters each, with their separators, come to about 40,000 characters. The values run from
    // about -0.1235 to -0.1235 + 0.2047 = 0.0812, inside the -1 to 1 that the reader demands of
    // patterns.
    for (int i = 0; i < 2048; ++i)
        experiment.parameters.model.targetPattern.push_back(-0.123456789012345 + i * 1e-4);
    // This network is put together by hand, without a run, but must still pass the reader's
    // checks: sizes that match the experiment, its target as the only pattern, one score as for a
    // network at block 0, and a stream taken from a seeded generator, since a state of all zeros
    // is refused.
    SavedNetwork saved;
    saved.experimentToml = ExperimentToToml(experiment);
    saved.activation = UnitValues(2048);
    saved.weights = UnitMatrix(2048);
    saved.patternNames = {"target"};
    saved.patterns = experiment.parameters.model.targetPattern;
    saved.scores = {0.5};
    saved.randomStream = RandomSource(7).save();
    // Guards the purpose of the test: if numbers were written shorter, the file would still be
    // read back, but the long text would no longer be tried.
    ASSERT_GT(saved.experimentToml.size(), std::size_t{40000});
    EXPECT_EQ(ParseNetworkFile(NetworkFileBytes(saved), "large.h5"), saved);
}

struct ResumeCase {
    const char* name;
    int units;
    // 0 saves the accepted network before its first block; the schedule's last block leaves
    // nothing to run, and the resumed run must still report the complete result.
    int saveAfter;
    // A shipped experiment instead of ExperimentOf(units).
    const char* experiment = nullptr;
};

class ResumedRun : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(ResumedRun, EqualsTheRunMadeInOnePieceOnEveryKernelPath) {
    const ResumeCase& c = GetParam();
    // When a shipped experiment is named, `units` no longer sets the network's size and only
    // enters the seed below, for example 4242 + 40 = 4282.
    const Experiment experiment =
        c.experiment == nullptr
            ? ExperimentOf(c.units)
            : LoadExperiment(std::string(KELVANE_EXPERIMENTS_DIR) + "/" + c.experiment);
    for (const KernelPath path : kAllKernelPaths) {
        // A path this processor lacks is passed over with `continue`; GTEST_SKIP would return from
        // the test and leave the remaining paths untried.
        if (!KernelPathAvailable(path))
            continue;
        // Covers both the whole run and the resumed one, so each comparison is within one path.
        // The destructor puts the former path back before the next turn of the loop.
        const ScopedKernelPath scope(path);
        SCOPED_TRACE(std::string(KernelPathName(path)));
        const WholeRun whole =
            RunAndSave(experiment, 4242u + static_cast<std::uint32_t>(c.units), c.saveAfter);
        const WholeRun resumed = Resume(NetworkFileBytes(whole.saved), experiment);
        EXPECT_EQ(resumed.state.network.Activation, whole.state.network.Activation);
        EXPECT_EQ(resumed.state.network.Weights, whole.state.network.Weights);
        EXPECT_EQ(resumed.state.network.TargetPattern, whole.state.network.TargetPattern);
        // Must stop the test on a difference, because the loop below reads both sets of patterns
        // by the same index.
        ASSERT_EQ(resumed.state.patterns.count(), whole.state.patterns.count());
        for (int k = 0; k < whole.state.patterns.count(); ++k)
            EXPECT_TRUE(std::ranges::equal(resumed.state.patterns.pattern(k),
                                           whole.state.patterns.pattern(k)))
                << "pattern " << k + 1;
        EXPECT_EQ(resumed.streamAtEnd, whole.streamAtEnd);
        EXPECT_EQ(resumed.outcome.attempts, whole.outcome.attempts);
        EXPECT_EQ(resumed.outcome.scoredBlocks, whole.outcome.scoredBlocks);
        ASSERT_EQ(resumed.outcome.scores.size(), whole.outcome.scores.size());
        // Compares bytes because == would take 0.0 and -0.0 as equal. The sizes are asserted
        // first, so memcmp cannot read past the shorter list.
        EXPECT_EQ(std::memcmp(resumed.outcome.scores.data(), whole.outcome.scores.data(),
                              whole.outcome.scores.size() * sizeof(double)),
                  0);
        // Networks are looked up by block number, so a resumed run must file its last one under
        // the same number as the whole run, even when it was saved after that block and had none
        // left to run. `at` throws if the entry is absent.
        const auto last = static_cast<std::size_t>(experiment.parameters.schedule.blocks);
        EXPECT_EQ(resumed.outcome.networks.at(last).weights,
                  whole.outcome.networks.at(last).weights);
    }
}

INSTANTIATE_TEST_SUITE_P(
    NetworkFile, ResumedRun,
    ::testing::Values(ResumeCase{"AfterBlock1", 40, 1}, ResumeCase{"AfterBlock26", 40, 26},
                      ResumeCase{"AfterBlock30", 40, 30}, ResumeCase{"AfterBlock56", 40, 56},
                      ResumeCase{"AcceptedNetwork", 40, 0}, ResumeCase{"AtTheEnd", 40, 57},
                      ResumeCase{"Units200AfterBlock3", 200, 3},
                      ResumeCase{"TwelvePatternsAfterBlock13", 40, 13, "ab-ac-interleaved.toml"}),
    [](const auto& info) { return std::string(info.param.name); });

// The vector path takes its words from the generator's block of 624 outputs, made
// ahead of their use: a network saved while some of them are still untaken keeps them.
TEST(NetworkFile, AStreamSavedAmidItsDrawnAheadOutputsContinuesWithThem) {
    const Experiment experiment = ExperimentOf();
    // Stays -1 until a block is found after which the save falls inside the generator's block of
    // outputs. Where that happens depends on how many numbers the run draws, so it is searched
    // for, not written down.
    int midBlock = -1;
    for (int b = 1; b <= 10 && midBlock < 0; ++b) {
        const WholeRun run = RunAndSave(experiment, 99u, b);
        const int position = run.saved.randomStream.position;
        // Both ends are left out: at 624 every output has been taken, and nothing drawn ahead
        // would be left to lose. At 600, for instance, 24 outputs are still waiting.
        if (position > 0 && position < MersenneTwister::kStateWords)
            midBlock = b;
    }
    // If no save in ten blocks fell amid the outputs, the test fails here; otherwise it could pass
    // without having tried what it is for.
    ASSERT_GE(midBlock, 1);
    const WholeRun whole = RunAndSave(experiment, 99u, midBlock);
    const WholeRun resumed = Resume(NetworkFileBytes(whole.saved), experiment);
    EXPECT_EQ(resumed.state.network.Weights, whole.state.network.Weights);
    EXPECT_EQ(resumed.outcome.scores, whole.outcome.scores);
}

TEST(NetworkFile, ARunStartedFromASavedNetworkBeginsWithItsScores) {
    const Experiment experiment = ExperimentOf();
    // Saved after the last block, so the latest scores in the file are those of block 57.
    const WholeRun first = RunAndSave(experiment, 11u, 57);
    const SavedNetwork saved = ParseNetworkFile(NetworkFileBytes(first.saved), "end.h5");
    RunState state;
    LoadNetworkInto(saved, state);
    RandomSource random;
    RunOutcome outcome;
    RunRecorder recorder(outcome, 12u, experiment.parameters.schedule.blocks);
    // Unlike a resumed run, this is a new run with its own seed, 12 instead of 11: the file's
    // stream is not restored, and only the network and its latest scores are taken over.
    const RunEnding ending =
        StartFromToEnd(state, experiment.parameters, random, 12u, saved.LatestScores(), recorder);
    EXPECT_EQ(ending.how, RunEnd::completed);
    // Block 0, which is the network started from, and 57 blocks of the new run. Block 0 must show
    // the score the first run had at block 57, and there are no attempts because no network was
    // prepared.
    ASSERT_EQ(outcome.scoredBlocks, 58);
    EXPECT_EQ(outcome.blockScores(0)[0], first.outcome.blockScores(57)[0]);
    EXPECT_EQ(outcome.attempts, 0);
    EXPECT_EQ(outcome.seed, 12u);
}

TEST(NetworkFile, AnExperimentOfAnotherSizeOrTargetDoesNotFit) {
    // The accepted network is enough here, since only size and patterns are compared with the
    // experiment, not how far the run has come.
    const WholeRun run = RunAndSave(ExperimentOf(), 5u, 0);
    EXPECT_EQ(MismatchWith(run.saved, ExperimentOf().parameters), "");
    EXPECT_EQ(MismatchWith(run.saved, ExperimentOf(41).parameters),
              "the network has 40 units, the experiment 41");
    RunParameters fixed = ExperimentOf().parameters;
    // Exactly 40 values, so that the sizes agree and the comparison gets as far as the pattern
    // itself.
    fixed.model.targetPattern.assign(40, 0.25);
    EXPECT_EQ(MismatchWith(run.saved, fixed),
              "the experiment's target pattern is not the network's");
}

// ---- files refused ----

// A saved network's bytes changed by one edit.
struct BadFile {
    const char* name;
    std::function<void(SavedNetwork&)> edit;                // applied before the bytes are made
    std::function<std::string(const std::string&)> damage;  // applied to the bytes
    const char* message;                                    // a part of the one line
};

// Same and Unchanged fill the step a case does not use. Both steps are called for every case, and
// calling an empty std::function would throw.
std::string Same(const std::string& bytes) { return bytes; }
void Unchanged(SavedNetwork&) {}

class RefusedFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(RefusedFile, IsRefusedWithOneLine) {
    const BadFile& bad = GetParam();
    // Static, so that the cases run in one process share a single run. Each case edits its own
    // copy, which keeps one case's damage out of the next.
    static const WholeRun run = RunAndSave(ExperimentOf(), 3u, 2);
    SavedNetwork network = run.saved;
    // An edit has to keep the counts in the network consistent, because the writer throws
    // std::invalid_argument for a network that contradicts itself and the reader under test would
    // never be reached.
    bad.edit(network);
    const std::string bytes = bad.damage(NetworkFileBytes(network));
    try {
        ParseNetworkFile(bytes, "bad.h5");
        FAIL() << "accepted";
    } catch (const NetworkFileError& error) {
        const std::string line = error.what();
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        // Searching backwards from position 0 can match only at the very start, so the line must
        // begin with the file's name.
        EXPECT_EQ(line.rfind("bad.h5: ", 0), 0u) << line;
        EXPECT_NE(line.find(bad.message), std::string::npos) << line;
    }
}

// The bytes after an edit made through HDF5 itself, as another tool would make it.
std::function<std::string(const std::string&)> EditedByHdf5(
    const std::function<void(hid_t)>& edit) {
    // Takes `edit` by value: the returned function is called long after the argument it was made
    // from is gone.
    return [edit](const std::string& bytes) {
        const TempFolder folder;
        const auto path = (folder.path() / "edited.h5").string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before HDF5 opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
        EXPECT_GE(file, 0);
        // The edit must close every object it opens. By default HDF5 keeps a file open underneath
        // while any object in it is open, even after H5Fclose, and the bytes read back below could
        // then lack the change.
        edit(file);
        H5Fclose(file);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
}

void WriteAttributeInt(hid_t file, const char* name, std::int32_t value) {
    // Opens an attribute the file already has and overwrites its value; it does not create one.
    // HDF5 converts from the native integer given here to the type stored.
    const hid_t attribute = H5Aopen(file, name, H5P_DEFAULT);
    EXPECT_GE(H5Awrite(attribute, H5T_NATIVE_INT32, &value), 0);
    H5Aclose(attribute);
}

INSTANTIATE_TEST_SUITE_P(
    NetworkFile, RefusedFile,
    ::testing::Values(
        BadFile{"NotHdf5", Unchanged,
                [](const std::string&) { return std::string("units = 40\n"); }, "not an HDF5 file"},
        BadFile{"Empty", Unchanged, [](const std::string&) { return std::string(); },
                "not an HDF5 file"},
        BadFile{"Truncated", Unchanged,
                [](const std::string& b) { return b.substr(0, b.size() / 2); },
                "damaged or truncated"},
        BadFile{"WeightsMissing", Unchanged, EditedByHdf5([](hid_t file) {
                    EXPECT_GE(H5Ldelete(file, "weights", H5P_DEFAULT), 0);
                }),
                "no weights dataset"},
        BadFile{"StreamMissing", Unchanged, EditedByHdf5([](hid_t file) {
                    // Unlinks the whole group, so both the state and the outputs drawn ahead go;
                    // the message names the state.
                    EXPECT_GE(H5Ldelete(file, "random_stream", H5P_DEFAULT), 0);
                }),
                "no random_stream/state dataset"},
        BadFile{"NaNWeights", [](SavedNetwork& n) { n.weights[0][1] = std::nan(""); }, Same,
                "weights are not all finite"},
        BadFile{"SelfWeight", [](SavedNetwork& n) { n.weights[3][3] = 0.5; }, Same,
                "diagonal must be zero"},
        BadFile{"SizeNotTheExperiments",
                [](SavedNetwork& n) { n.experimentToml = ExperimentToToml(ExperimentOf(41)); },
                Same, "the network has 40 units, the experiment 41"},
        BadFile{"FutureFormat", Unchanged,
                EditedByHdf5([](hid_t file) { WriteAttributeInt(file, "format_version", 3); }),
                "format version 3 is newer than this program reads (2)"},
        BadFile{"CompleteNeitherYesNorNo", Unchanged,
                EditedByHdf5([](hid_t file) { WriteAttributeInt(file, "complete", 7); }),
                "not 0 or 1"},
        BadFile{"StreamPositionOutOfRange", [](SavedNetwork& n) { n.randomStream.position = 625; },
                Same, "position 625"},
        BadFile{"StreamAllZero", [](SavedNetwork& n) { n.randomStream.words.fill(0); }, Same,
                "cannot be a Mersenne Twister's"},
        BadFile{"DrawnAheadNotTheState", [](SavedNetwork& n) { n.randomStream.position = 600; },
                EditedByHdf5([](hid_t file) {
                    // Position 600 leaves 624 - 600 = 24 outputs drawn ahead, hence 24 words:
                    // H5S_ALL writes the whole dataset and needs a buffer of its size. The state
                    // is left alone, so the words no longer follow from it.
                    const hid_t set = H5Dopen2(file, "random_stream/drawn_ahead", H5P_DEFAULT);
                    const std::vector<std::uint32_t> words(24, 12345u);
                    EXPECT_GE(H5Dwrite(set, H5T_NATIVE_UINT32, H5S_ALL, H5S_ALL, H5P_DEFAULT,
                                       words.data()),
                              0);
                    H5Dclose(set);
                }),
                "cannot be a Mersenne Twister's"},
        BadFile{"BlockBeyondTheExperiment",
                [](SavedNetwork& n) {
                    // One block past the 57 of the schedule. Blocks 0 to 58 need 59 scores, so the
                    // block number is the only thing wrong.
                    n.block = 58;
                    n.scores.assign(59, 0.0);
                },
                Same, "beyond its experiment's 57 blocks"},
        BadFile{"PatternCountNotTheExperiments",
                [](SavedNetwork& n) {
                    // Names, values and scores are doubled together: the 3 scores of blocks 0 to 2
                    // become 6. The file then agrees with itself and differs only from its
                    // experiment.
                    n.patternNames.push_back("second");
                    n.patterns.insert(n.patterns.end(), n.patterns.begin(), n.patterns.end());
                    n.scores.insert(n.scores.end(), n.scores.begin(), n.scores.end());
                },
                Same, "the network has 2 patterns, the experiment 1"},
        BadFile{"PatternNamesNotTheExperiments",
                [](SavedNetwork& n) {
                    // Builds a network that fits the twelve-pattern experiment in everything but
                    // one name, so that the refusal can only come from the names. Index 6 is the
                    // pattern the message counts as 7.
                    const Experiment twelve = LoadExperiment(std::string(KELVANE_EXPERIMENTS_DIR) +
                                                             "/ab-ac-interleaved.toml");
                    n.experimentToml = ExperimentToToml(twelve);
                    n.patternNames = PatternNames(twelve.parameters.model);
                    n.patternNames[6] = "AD1";
                    // Copies are taken before the lists are cleared, since both are rebuilt from
                    // them: 12 times 40 values, and 12 scores for each of the 3 blocks, 36 in all,
                    // block after block.
                    const std::vector<double> one = n.patterns;
                    const std::vector<double> scores = n.scores;
                    n.patterns.clear();
                    n.scores.clear();
                    for (int k = 0; k < 12; ++k)
                        n.patterns.insert(n.patterns.end(), one.begin(), one.end());
                    for (const double score : scores)
                        n.scores.insert(n.scores.end(), 12, score);
                },
                Same, "pattern 7 is \"AD1\", the experiment's \"AC1\""},
        BadFile{"PatternOutsideMinusOneToOne", [](SavedNetwork& n) { n.patterns[4] = 1.5; }, Same,
                "patterns are not all within -1 to 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkFile, AMissingFileOrAFolderIsRefusedByName) {
    TempFolder folder;
    for (const auto& [path, message] : std::vector<std::pair<std::filesystem::path, std::string>>{
             {folder.path() / "none.h5", "no such file"}, {folder.path(), "a folder"}}) {
        try {
            LoadNetworkFile(path);
            // ADD_FAILURE does not return from the test, so the folder is still tried if the
            // absent file was wrongly accepted.
            ADD_FAILURE() << path;
        } catch (const NetworkFileError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(NetworkFile, AFailedSaveLeavesTheGoodFileAsItWas) {
    TempFolder folder;
    const auto path = folder.path() / "network.h5";
    const WholeRun run = RunAndSave(ExperimentOf(), 8u, 1);
    ASSERT_EQ(SaveNetworkFile(path, run.saved), "");
    const SavedNetwork good = LoadNetworkFile(path);
    SavedNetwork inconsistent = run.saved;
    // Leaves 39 values for a pattern of 40 units.
    inconsistent.patterns.pop_back();
    // A network that contradicts itself is reported by an exception, not by the returned text that
    // is empty on success. The check has to come before the good file is touched, which the next
    // line confirms.
    EXPECT_THROW(SaveNetworkFile(path, inconsistent), std::invalid_argument);
    EXPECT_EQ(LoadNetworkFile(path), good);
}

// A keeper records a run as a recorder alone does, however the run ends: the
// window records its runs through one, and a fault's record must keep the
// scores of the patterns tested before the faulting one.
TEST(NetworkKeeper, RecordsWhatARecorderRecordsHoweverTheRunEnds) {
    // No model runs in this test: the events are told by hand, in the order a run would tell them,
    // to a recorder and to a keeper. Four units are enough for a network to be handed over.
    RunState state;
    state.network.Resize(4);
    const NetworkState& net = state.network;
    const std::vector<double> accepted{0.5, -0.25};
    const std::vector<double> learnt{1.5, 0.75};
    // One score where the network has two patterns: the first was tested, the second faulted.
    const std::vector<double> before{2.0};
    struct Case {
        const char* what;
        // Takes the common interface, so the very same calls reach the recorder and the keeper.
        std::function<void(RunEvents&)> tell;
    };
    const Case cases[] = {
        {"completed",
         [&](RunEvents& e) {
             e.NetworkAccepted(7, 3, accepted, net);
             e.BlockScored(1, learnt);
             e.BlockEnded(1, net);
             e.RunCompleted();
         }},
        {"a fault in the tests of block 2, after the first pattern",
         [&](RunEvents& e) {
             e.NetworkAccepted(7, 3, accepted, net);
             e.BlockScored(1, learnt);
             e.BlockEnded(1, net);
             // Comes in place of BlockScored and BlockEnded for block 2, which was neither fully
             // scored nor ended; the failure is told after it.
             e.BlockScoredInPart(2, before);
             e.RunFailed(RunEnding{RunEnd::fault, FaultKind::Overflow, 2});
         }},
        {"stopped in block 2",
         [&](RunEvents& e) {
             e.NetworkAccepted(7, 3, accepted, net);
             e.BlockScored(1, learnt);
             e.BlockEnded(1, net);
             // The fault kind is filled in only to reach the later members by position; the ending
             // is a stop, and the stop and fault records of both must agree.
             e.RunFailed(RunEnding{RunEnd::stopped, FaultKind::Overflow, 2, 1});
         }},
        {"continued after block 1",
         [&](RunEvents& e) {
             // A resumed run is told all earlier scores in one list, block after block: 0.5, -0.25
             // for block 0, then 1.5, 0.75 for block 1.
             std::vector<double> scores = accepted;
             scores.insert(scores.end(), learnt.begin(), learnt.end());
             e.NetworkResumed(7, 3, 1, 2, scores, net);
             e.BlockScored(2, accepted);
             e.BlockEnded(2, net);
             e.RunCompleted();
         }},
    };
    for (const Case& c : cases) {
        RunOutcome alone;
        RunRecorder recorder(alone, 7, 2, KeptNetworks::activations);
        c.tell(recorder);
        RunOutcome kept;
        const RandomSource random;
        // No block is chosen for saving, so the last function is not needed and only the recording
        // half of the keeper is compared.
        NetworkKeeper keeper(
            kept, 7, 2, state, random, "", "test", [](int) { return false; }, [](SavedNetwork&&) {},
            KeptNetworks::activations);
        c.tell(keeper);
        EXPECT_EQ(kept.scores, alone.scores) << c.what;
        EXPECT_EQ(kept.scoredBlocks, alone.scoredBlocks) << c.what;
        // Scores of a block cut short are kept apart from those of whole blocks; a keeper that
        // failed to pass on BlockScoredInPart would differ here.
        EXPECT_EQ(kept.partialScores, alone.partialScores) << c.what;
        EXPECT_EQ(kept.fault, alone.fault) << c.what;
        EXPECT_EQ(kept.stopped, alone.stopped) << c.what;
        EXPECT_EQ(kept.attempts, alone.attempts) << c.what;
        EXPECT_EQ(kept.networks.size(), alone.networks.size()) << c.what;
    }
}

}  // namespace
}  // namespace kelvane
