// A run's record continued from the state and random stream its run held after
// some block equals the record of the run made in one piece, bit for bit. No
// files are involved, so this also holds where network files are not built
// (the Arm cross build runs these tests).

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/experiment_file.h"
#include "model/random_source.h"
#include "run/run_ending.h"
#include "run/run_recorder.h"
#include "run/run_resume.h"
#include "run/run_schedule.h"

namespace kelvane {
namespace {

// What a run held after the block it was asked to keep.
struct KeptPoint {
    NetworkState network;
    MersenneTwister::Saved stream;
    ResumePoint point;
};

// Records a run and keeps where it stood after block `keepAfter`.
class KeepingRecorder final : public RunEvents {
public:
    KeepingRecorder(RunOutcome& outcome, std::uint32_t seed, int blocks, const RunState& state,
                    const RandomSource& random, int keepAfter)
        : recorder_(outcome, seed, blocks),
          outcome_(outcome),
          state_(state),
          random_(random),
          keepAfter_(keepAfter) {}

    void NetworkAccepted(std::uint32_t seed, int attempts, std::span<const double> scores,
                         const NetworkState& net) override {
        recorder_.NetworkAccepted(seed, attempts, scores, net);
        keep(0);
    }
    void NetworkResumed(std::uint32_t seed, int attempts, int block, int patterns,
                        std::span<const double> scores, const NetworkState& net) override {
        recorder_.NetworkResumed(seed, attempts, block, patterns, scores, net);
    }
    void BlockScored(int block, std::span<const double> scores) override {
        recorder_.BlockScored(block, scores);
    }
    void BlockEnded(int block, const NetworkState& net) override {
        recorder_.BlockEnded(block, net);
        keep(block);
    }
    void RunFailed(const RunEnding& ending) override { recorder_.RunFailed(ending); }

    std::optional<KeptPoint> kept;

private:
    void keep(int block) {
        if (block != keepAfter_)
            return;
        kept = KeptPoint{state_.network, random_.save(),
                         ResumePoint{outcome_.seed, outcome_.attempts, block, outcome_.patterns,
                                     outcome_.scores, {}}};
        // Patterns drawn besides the target are kept with the network.
        if (state_.patterns.count() > 1)
            for (int k = 0; k < state_.patterns.count(); ++k)
                for (const double value : state_.patterns.pattern(k))
                    kept->point.patternValues.push_back(value);
    }

    RunRecorder recorder_;
    RunOutcome& outcome_;
    const RunState& state_;
    const RandomSource& random_;
    int keepAfter_;
};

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
    KeepingRecorder keeping(whole, seed, params.schedule.blocks, state, random,
                            GetParam().block);
    ASSERT_EQ(RunToEnd(state, params, random, seed, keeping).how, RunEnd::completed);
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
