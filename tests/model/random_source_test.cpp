// The random stream's contract: a seed fixes every draw, conversions are the
// documented ones, integer draws are unbiased, clock seeds never repeat, and normal
// deviates drawn in bulk are those drawn one by one.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/initialisation.h"
#include "model/kernel_paths.h"
#include "model/random_source.h"
#include "tests/support/same_bits.h"

namespace kelvane {
namespace {

TEST(RandomSource, ConversionsFollowTheDocumentedFormulas) {
    // std::mt19937 with its default seed 5489 is specified to start with
    // 3499211612, then 581869302; the values below are worked out from those.
    RandomSource real(5489);
    EXPECT_EQ(real.nextReal(), 0.8147236863931789);

    RandomSource twenty(5489);
    EXPECT_EQ(twenty.nextBelow(20), 16u);  // (3499211612 * 20) >> 32
    RandomSource sixteenHundred(5489);
    EXPECT_EQ(sixteenHundred.nextBelow(1600), 1303u);  // (3499211612 * 1600) >> 32
}

TEST(RandomSource, ReseedRestartsTheStream) {
    RandomSource a(77);
    const double first = a.nextReal();
    a.nextBelow(20);
    a.reseed(77);
    EXPECT_EQ(a.nextReal(), first);
}

TEST(RandomSource, RealsLieInTheHalfOpenUnitInterval) {
    RandomSource random(1);
    for (int i = 0; i < 100000; ++i) {
        const double u = random.nextReal();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

// Pearson's chi-square over the n outcomes of many draws. With a fixed seed the
// statistic is a fixed number; the bound is the 99.9% point of the distribution,
// far above what a biased reduction would stay under at this sample size.
class IntegerDrawUniformity : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(IntegerDrawUniformity, InRangeAndUnbiased) {
    const std::uint32_t n = GetParam();
    const int perBin = 400;
    RandomSource random(20260101);
    std::vector<int> counts(n, 0);
    for (std::uint32_t i = 0; i < n * perBin; ++i) {
        const std::uint32_t v = random.nextBelow(n);
        ASSERT_LT(v, n);
        ++counts[v];
    }
    double chi2 = 0.0;
    for (int c : counts)
        chi2 += (c - perBin) * (c - perBin) / static_cast<double>(perBin);
    const double dof = n - 1.0;
    // Wilson-Hilferty approximation of the chi-square quantile at z = 3.09.
    const double h = 2.0 / (9.0 * dof);
    const double bound = dof * std::pow(1.0 - h + 3.09 * std::sqrt(h), 3.0);
    EXPECT_LT(chi2, bound);
}

INSTANTIATE_TEST_SUITE_P(UsedRanges, IntegerDrawUniformity, ::testing::Values(20u, 1600u));

TEST(RandomSource, RejectionKeepsLargeRangesUnbiased) {
    // For n just above 2^31 nearly half of all outputs must be rejected; a
    // plain multiply-shift would put results in the upper half far too rarely.
    const std::uint32_t n = 0x80000001u;
    RandomSource random(3);
    int upper = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const std::uint32_t v = random.nextBelow(n);
        ASSERT_LT(v, n);
        upper += v >= n / 2;
    }
    EXPECT_NEAR(upper / static_cast<double>(draws), 0.5, 0.02);
}

TEST(ClockSeed, SuccessiveSeedsDiffer) {
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 10000; ++i)
        seen.insert(ClockSeed());
    EXPECT_EQ(seen.size(), 10000u);
}

// Deviates drawn in bulk on every kernel path must be the scalar definition's, and leave
// the stream where the scalar calls leave it: over many seeds, for lengths that end in
// the middle of a vector of attempts and runs that cross the generator's blocks.
TEST(NormalDeviates, EveryPathGivesTheScalarDeviatesAndLeavesTheStreamWhereTheyDo) {
    const std::size_t lengths[] = {1, 2, 3, 5, 7, 40, 41, 160, 1000, 5000};
    for (KernelPath path : kAllKernelPaths) {
        if (!KernelPathAvailable(path))
            continue;
        const ScopedKernelPath scope(path);
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            RandomSource bulk(seed);
            RandomSource oneByOne(seed);
            for (const std::size_t length : lengths) {
                const double sd = length % 2 == 0 ? 0.5 : 1.75;
                std::vector<double> drawn(length);
                bulk.fillNormalDeviates(drawn, sd);
                const std::string where = std::string(KernelPathName(path)) + ", seed " +
                                          std::to_string(seed) + ", length " +
                                          std::to_string(length);
                for (std::size_t i = 0; i < length; ++i)
                    ASSERT_TRUE(testing::SameBits(drawn[i], NormalDeviate(0.0, sd, oneByOne)))
                        << where << ", deviate " << i;
                // An odd number of words apart would show in the next real.
                ASSERT_EQ(bulk.nextBelow(1000003u), oneByOne.nextBelow(1000003u)) << where;
            }
        }
    }
}

}  // namespace
}  // namespace kelvane
