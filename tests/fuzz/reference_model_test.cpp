// The fuzzer's oracle must itself be right: run through the plain checked
// calls, seed 1 gives the scores of the independent implementation that the
// golden run test holds the real engine to.

#include <gtest/gtest.h>

#include <vector>

#include "fuzz/reference_model.h"
#include "model/initialisation.h"
#include "run/run_schedule.h"
#include "tests/support/default_parameters.h"

namespace kelvane::fuzz {
namespace {

TEST(ReferenceModel, SeedOneMatchesIndependentImplementation) {
    RunState state;
    RandomSource random(1);
    int attempts = 0;
    do {
        InitialiseNetwork(state.network, kDefaultModel, random);
        ++attempts;
        ReferenceTestTarget(state.network, kDefaultModel, state.accessibilityScore);
    } while (!(state.accessibilityScore < kDefaultRun.schedule.preparationThreshold));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(state.accessibilityScore, -0.17168779829760403);

    std::vector<double> scores;
    for (int block = 1; block <= kDefaultRun.schedule.blocks; ++block) {
        ChooseTargetSlots(state.targetSlots, kDefaultRun.schedule, block, random);
        for (int p = 1; p <= kDefaultRun.schedule.presentations; ++p) {
            ReferenceStimulusExposure(state.network, kDefaultModel, state.targetSlots, p, random);
            ReferenceCorrectWeights(state.network, kDefaultModel);
        }
        ReferenceTestTarget(state.network, kDefaultModel, state.accessibilityScore);
        scores.push_back(state.accessibilityScore);
    }
    EXPECT_EQ(scores.at(0), -0.21470054120492268);
    EXPECT_EQ(scores.at(1), -0.00065103937684368881);
    EXPECT_EQ(scores.at(55), 1.0324789660997797);
    EXPECT_EQ(scores.at(56), 0.94928070347174554);
}

}  // namespace
}  // namespace kelvane::fuzz
