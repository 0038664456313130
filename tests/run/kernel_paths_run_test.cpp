// Whole runs on every vector path give the bits of the scalar path: every block's
// score, the preparation, and the network left at the end, for many seeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "model/floating_point_fault.h"
#include "model/kernel_paths.h"
#include "run/run_schedule.h"
#include "tests/support/score_log.h"
#include "tests/support/same_bits.h"
#include "tests/support/default_parameters.h"

namespace kelvane {

namespace {

// 100 seeds in an optimised build; the sanitizer build (optimised a little, -O1,
// but instrumented) and a debug build run many times slower and keep to the first 10.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr std::uint32_t kSeeds = 100;
#else
constexpr std::uint32_t kSeeds = 10;
#endif

// A run on one kernel path: its scores, where a fault struck and the network it
// left.
struct KernelRun {
    testing::ScoreLog log;
    NetworkState end;
    std::string fault;
    int faultBlock = 0;
    int faultPresentation = 0;
};

KernelRun RunOnPath(KernelPath path, std::uint32_t seed, const RunParameters& params = kDefaultRun) {
    const ScopedKernelPath scope(path);
    RunState state;
    RandomSource random;
    KernelRun record;
    try {
        PerformRun(state, params, random, seed, record.log);
    } catch (const FloatingPointFault& fault) {
        // Larger networks overflow more often; the fault must arise at the same place.
        record.fault = FaultName(fault.kind());
        record.faultBlock = state.trialBlock;
        record.faultPresentation = state.presentationIndex;
    }
    record.end = state.network;
    return record;
}

// The same attempts and the same bits of every score.
void ExpectSameScores(const KernelRun& scalar, const KernelRun& fast, const std::string& where) {
    ASSERT_EQ(scalar.log.attempts, fast.log.attempts) << where;
    ASSERT_EQ(scalar.log.scores.size(), fast.log.scores.size()) << where;
    for (std::size_t block = 0; block < scalar.log.scores.size(); ++block)
        ASSERT_TRUE(testing::SameBits(scalar.log.scores[block], fast.log.scores[block]))
            << where << ", block " << block << ": " << scalar.log.scores[block] << " vs "
            << fast.log.scores[block];
}

using testing::SameBits;

std::vector<KernelPath> AvailableVectorPaths() {
    std::vector<KernelPath> paths;
    for (KernelPath path : kAllKernelPaths)
        if (path != KernelPath::Scalar && KernelPathAvailable(path))
            paths.push_back(path);
    return paths;
}

void ExpectSameRuns(const RunParameters& params, std::uint32_t seed, const std::string& what) {
    const KernelRun scalar = RunOnPath(KernelPath::Scalar, seed, params);
    for (KernelPath path : AvailableVectorPaths()) {
        const KernelRun fast = RunOnPath(path, seed, params);
        const std::string where = std::string(KernelPathName(path)) + ", " + what;
        ExpectSameScores(scalar, fast, where);
        ASSERT_EQ(scalar.fault, fast.fault) << where;
        ASSERT_EQ(scalar.faultBlock, fast.faultBlock) << where;
        ASSERT_EQ(scalar.faultPresentation, fast.faultPresentation) << where;
        ASSERT_TRUE(SameBits(scalar.end, fast.end)) << where << ": the network at the end differs";
    }
}

TEST(WholeRuns, EveryVectorPathGivesTheScalarBitsAtEverySize) {
    // Sizes that fill no whole vector, fill them, and leave one unit over; a short
    // schedule with both kinds of block keeps the larger sizes quick.
    RunParameters params;
    params.model.settlingCycles = 20;
    params.schedule.blocks = 4;
    params.schedule.presentations = 6;
    params.schedule.targetPresentations = 3;
    params.schedule.targetBlocks = {{2, 3}};
    params.schedule.chartFrom = 1;
    for (int units : {3, 7, 41, 64, 100, 257}) {
        params.model.units = units;
        // The accessibility test needs a unit that is not blanked.
        params.model.blankedUnits = std::min(5, units - 1);
        for (std::uint32_t seed : {1u, 2u, 3u})
            ExpectSameRuns(params, seed, std::to_string(units) + " units, seed " + std::to_string(seed));
    }
}

TEST(WholeRuns, EveryVectorPathGivesTheScalarBitsForEverySeed) {
    const std::vector<KernelPath> paths = AvailableVectorPaths();
    ASSERT_FALSE(paths.empty());
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const KernelRun scalar = RunOnPath(KernelPath::Scalar, seed);
        for (KernelPath path : paths) {
            const KernelRun fast = RunOnPath(path, seed);
            const std::string where =
                std::string(KernelPathName(path)) + ", seed " + std::to_string(seed);
            ExpectSameScores(scalar, fast, where);
            ASSERT_TRUE(SameBits(scalar.end, fast.end))
                << where << ": the network at the end differs";
        }
    }
}

TEST(KernelPathOfRuns, IsTheFastestAvailableByDefault) {
    // The run engine reaches the kernels through Settle and correct_weights; with no
    // scope in force they must be the fastest path, the one the comparison covers.
    EXPECT_EQ(ActiveKernelPath(), FastestKernelPath());
}

}  // namespace
}  // namespace kelvane
