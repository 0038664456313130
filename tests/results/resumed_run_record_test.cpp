// A run's record continued from the state and random stream its run held after
// some block equals the record of the run made in one piece, bit for bit. No
// files are involved, so this also holds where network files are not built
// (the Arm cross build runs these tests).

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/experiment_file.h"
#include "model/random_source.h"
#include "run/paired_run_events.h"
#include "run/run_ending.h"
#include "run/run_recorder.h"
#include "run/run_resume.h"
#include "run/run_schedule.h"
#include "tests/support/resume_point_keeper.h"

namespace kelvane {
namespace {

std::vector<std::uint64_t> Bits(const std::vector<double>& values) {
    std::vector<std::uint64_t> bits;
    for (const double value : values)
        bits.push_back(std::bit_cast<std::uint64_t>(value));
    return bits;
}

struct ResumeCase {
    const char* name;
    // "" for the default experiment, else a shipped one.
    const char* experiment;
    int block;
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

class ResumedRunRecord : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(ResumedRunRecord, EqualsTheRecordOfTheRunMadeInOnePiece) {
    const std::string name = GetParam().experiment;
    const Experiment experiment =
        name.empty() ? Experiment{}
                     : LoadExperiment(std::string(KELVANE_EXPERIMENTS_DIR) + "/" + name);
    const RunParameters& params = experiment.parameters;
    const std::uint32_t seed = 20261217u;

    RunOutcome whole;
    RunState state;
    RandomSource random;
    RunRecorder wholeRecorder(whole, seed, params.schedule.blocks);
    testing::ResumePointKeeper keeping(whole, state, random, GetParam().block);
    PairedRunEvents events(wholeRecorder, keeping);
    ASSERT_EQ(RunToEnd(state, params, random, seed, events).how, RunEnd::completed);
    ASSERT_TRUE(keeping.kept.has_value());

    // A later process: a fresh state that has only the kept network and stream.
    RunOutcome resumed;
    RunState later;
    later.network = keeping.kept->network;
    RandomSource laterRandom;
    ASSERT_TRUE(laterRandom.restore(keeping.kept->stream));
    RunRecorder recorder(resumed, seed, params.schedule.blocks);
    ASSERT_EQ(ResumeToEnd(later, params, laterRandom, keeping.kept->point, recorder).how,
              RunEnd::completed);

    EXPECT_EQ(Bits(resumed.scores), Bits(whole.scores));
    EXPECT_EQ(resumed.attempts, whole.attempts);
    EXPECT_TRUE(later.network == state.network);
    EXPECT_TRUE(laterRandom.save() == random.save());
}

// The accepted network, the first block, the blocks around the first target
// blocks, and the block before the last; an experiment of several patterns,
// some drawn, in the middle of its phases.
INSTANTIATE_TEST_SUITE_P(
    Table, ResumedRunRecord,
    ::testing::Values(ResumeCase{"Block0", "", 0}, ResumeCase{"Block1", "", 1},
                      ResumeCase{"Block26", "", 26}, ResumeCase{"Block30", "", 30},
                      ResumeCase{"Block56", "", 56},
                      ResumeCase{"SeveralPatternsBlock0", "ab-ac-interleaved.toml", 0},
                      ResumeCase{"SeveralPatternsMiddle", "ab-ac-interleaved.toml", 10}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
