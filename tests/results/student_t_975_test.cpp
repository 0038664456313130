// The summary's t(0.975, df): today's x86-64 values (Boost.Math in 80-bit long
// double, rounded) for every df a batch can have, the same bits on every processor,
// and the edges of the table, the series and its corrections.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "results/batch_limits.h"
#include "results/block_summary.h"
#include "results/student_t_975_series.h"
#include "results/student_t_975_table.h"

#if defined(__x86_64__)
#include <boost/math/distributions/students_t.hpp>
#endif

namespace kelvane {
namespace {

// Bits that every build must give, wherever it runs (the results tests also run on
// emulated 64-bit Arm): the table's ends, the series' first df, corrections in both
// directions (507 is where Arm's 128-bit long double rounded otherwise), and the
// largest batch.
TEST(StudentT975, GivesTheSameBitsEverywhere) {
    const struct {
        std::uint64_t df;
        double t;
    } cases[] = {
        {1, 0x1.96993aacc4d24p+3},      {2, 0x1.135ea98e146bbp+2},
        {100, 0x1.fbe58eb4410dbp+0},    {101, 0x1.fbd5cb85c16f8p+0},
        {507, 0x1.f6f390de1b3b8p+0},    {2154, 0x1.f6086aa1ed17ep+0},
        {10'000, 0x1.f5cfbf9ae8ad1p+0}, {999'999, 0x1.f5c05aebc97bdp+0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StudentT975(c.df), c.t) << "df " << c.df;
}

TEST(StudentT975, RefusesZeroDegreesOfFreedom) { EXPECT_THROW(StudentT975(0), std::domain_error); }

// The corrections are kept as 32-bit df: a df beyond that must not pick up the
// correction of the df it would wrap to.
TEST(StudentT975, CorrectionsStayWithTheirOwnDf) {
    ASSERT_FALSE(student_t_975_table::kOneUlpAboveSeries.empty());
    const std::uint64_t corrected = student_t_975_table::kOneUlpAboveSeries.front();
    const std::uint64_t wrapped = corrected + (std::uint64_t{1} << 32);
    EXPECT_NE(StudentT975(corrected), StudentT975Series(corrected));
    EXPECT_EQ(StudentT975(wrapped), StudentT975Series(wrapped));
    // Towards the normal quantile for ever more degrees of freedom.
    EXPECT_NEAR(StudentT975(std::numeric_limits<std::uint64_t>::max()), 1.959963984540054, 1e-15);
}

#if defined(__x86_64__)
double BoostQuantile(std::uint64_t degreesOfFreedom) {
    const boost::math::students_t distribution(static_cast<double>(degreesOfFreedom));
    return boost::math::quantile(boost::math::complement(distribution, 0.025));
}

// Boost over all df of a batch takes about 10 seconds: this checks every df up to
// 20,000, every 97th beyond and every corrected df with its neighbours (the
// table's generator, scripts/make_student_t_975_table.sh, compares all of them).
TEST(StudentT975, EqualsBoostOnX8664) {
    const auto check = [](std::uint64_t df) {
        ASSERT_EQ(StudentT975(df), BoostQuantile(df)) << "df " << df;
    };
    for (std::uint64_t df = 1; df <= 20'000; ++df)
        check(df);
    for (std::uint64_t df = 20'001; df < kMaxRuns; df += 97)
        check(df);
    for (const auto list :
         {student_t_975_table::kOneUlpAboveSeries, student_t_975_table::kOneUlpBelowSeries})
        for (const std::uint32_t df : list)
            for (const std::uint64_t near : {df - 1u, df, df + 1u})
                if (near < kMaxRuns)
                    check(near);
}
#endif

}  // namespace
}  // namespace kelvane
