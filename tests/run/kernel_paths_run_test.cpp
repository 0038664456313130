// Whole runs on every vector path give the bits of the scalar path: every block's
// score, the preparation, and the network left at the end, for many seeds.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/kernel_paths.h"
#include "run/run_schedule.h"
#include "tests/support/same_bits.h"
#include "tests/support/default_parameters.h"

namespace kelvane {

namespace {

// 100 seeds in an optimised build; an unoptimised one (the sanitizer build, a debug
// build) runs about thirty times slower and keeps to the first 10.
#if defined(__OPTIMIZE__)
constexpr std::uint32_t kSeeds = 100;
#else
constexpr std::uint32_t kSeeds = 10;
#endif

struct RunRecord : RunView {
    int attempts = 0;
    double preparationScore = 0.0;
    std::vector<double> blockScores = std::vector<double>(kDefaultRun.schedule.blocks + 1);
    NetworkState end;

    void PreparationAccepted(std::uint32_t, int a, double score) override {
        attempts = a;
        preparationScore = score;
    }
    void DrawProcess(int trial, const ChartHistory& chart) override {
        blockScores[trial] = chart.CurrentScore;
    }
};

RunRecord RecordRun(KernelPath path, std::uint32_t seed) {
    const ScopedKernelPath scope(path);
    RunState state;
    RandomSource random;
    RunRecord record;
    PerformRun(state, kDefaultRun, random, seed, record);
    record.end = state.network;
    return record;
}

using testing::SameBits;

std::vector<KernelPath> AvailableVectorPaths() {
    std::vector<KernelPath> paths;
    for (KernelPath path : kAllKernelPaths)
        if (path != KernelPath::Scalar && KernelPathAvailable(path))
            paths.push_back(path);
    return paths;
}

TEST(WholeRuns, EveryVectorPathGivesTheScalarBitsForEverySeed) {
    const std::vector<KernelPath> paths = AvailableVectorPaths();
    ASSERT_FALSE(paths.empty());
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const RunRecord scalar = RecordRun(KernelPath::Scalar, seed);
        for (KernelPath path : paths) {
            const RunRecord fast = RecordRun(path, seed);
            const std::string where =
                std::string(KernelPathName(path)) + ", seed " + std::to_string(seed);
            ASSERT_EQ(scalar.attempts, fast.attempts) << where;
            ASSERT_TRUE(SameBits(scalar.preparationScore, fast.preparationScore)) << where;
            for (int block = 1; block <= kDefaultRun.schedule.blocks; ++block)
                ASSERT_TRUE(SameBits(scalar.blockScores[block], fast.blockScores[block]))
                    << where << ", block " << block << ": " << scalar.blockScores[block] << " vs "
                    << fast.blockScores[block];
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
