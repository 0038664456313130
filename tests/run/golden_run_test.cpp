// A seeded run must reproduce, to the last bit, the scores of an independent
// implementation of the same arithmetic and random-number contract.
//
// The values are those of the plain reference run in mpfr_reference_run_test.cpp, whose
// logarithm is MPFR's correctly rounded one, printed to 17 significant digits. Blocks 56
// and 57 moved by 6 and 9 units in the last place when the model's logarithm became
// correctly rounded: the C library had rounded one of the logarithms before them the
// other way, and learning carried the difference on.
//
// To derive them again: run that reference run for seed 1 and print the attempts
// and the scores with 17 significant digits (std::to_chars gives the shortest
// text that reads back to the same double). The one-operation-at-a-time model
// of fuzz/reference_model.cpp gives the same bits (tests/fuzz/reference_model_test.cpp).
// A change here is a change of the arithmetic, never noise: find which
// operation moved.

#include <gtest/gtest.h>

#include "run/run_schedule.h"
#include "tests/support/default_parameters.h"
#include "tests/support/score_log.h"

namespace kelvane {
namespace {

TEST(GoldenRun, SeedOneMatchesIndependentImplementation) {
    RunState state;
    RandomSource random;
    testing::ScoreLog log;
    PerformRun(state, kDefaultRun, random, 1, log);

    EXPECT_EQ(log.attempts, 2);
    ASSERT_EQ(log.scores.size(), 58u);
    EXPECT_EQ(log.scores[0], -0.17168779829760403);
    EXPECT_EQ(log.scores[1], -0.21470054120492268);
    EXPECT_EQ(log.scores[2], -0.00065103937684368881);
    EXPECT_EQ(log.scores[56], 1.0324789660997797);
    EXPECT_EQ(log.scores[57], 0.94928070347174554);
}

}  // namespace
}  // namespace kelvane
