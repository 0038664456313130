// A seeded run must reproduce, to the last bit, the scores of an independent
// implementation of the same arithmetic and random-number contract.
//
// Where the values come from: they were first computed by a separate program
// written from the model's description alone, with the same generator and
// conversions, every sum in ascending unit order and every operation rounded to
// double on its own. The plain reference model (fuzz/reference_model.cpp, one
// checked operation at a time, no vectors) gives the same bits; its test
// (tests/fuzz/reference_model_test.cpp) holds it to the same values.
//
// To derive them again: run the reference model's seed-1 run of that test and
// print the attempts and the scores with 17 significant digits (std::to_chars
// gives the shortest text that reads back to the same double). A change here
// is a change of the arithmetic, never noise: find which operation moved.

#include <gtest/gtest.h>

#include <map>

#include "run/run_schedule.h"
#include "tests/support/default_parameters.h"

namespace kelvane {
namespace {

struct ScoreRecorder : RunView {
    int attempts = 0;
    double preparationScore = 0.0;
    std::map<int, double> blockScores;
    void PreparationAccepted(std::uint32_t, int a, double score) override {
        attempts = a;
        preparationScore = score;
    }
    void DrawProcess(int trial, const ChartHistory& chart) override {
        blockScores[trial] = chart.CurrentScore;
    }
};

TEST(GoldenRun, SeedOneMatchesIndependentImplementation) {
    RunState state;
    RandomSource random;
    ScoreRecorder view;
    PerformRun(state, kDefaultRun, random, 1, view);

    EXPECT_EQ(view.attempts, 2);
    EXPECT_EQ(view.preparationScore, -0.17168779829760403);
    EXPECT_EQ(view.blockScores.at(1), -0.21470054120492268);
    EXPECT_EQ(view.blockScores.at(2), -0.00065103937684368881);
    EXPECT_EQ(view.blockScores.at(56), 1.0324789660997784);
    EXPECT_EQ(view.blockScores.at(57), 0.94928070347174454);
    EXPECT_EQ(view.blockScores.size(), 57u);
}

}  // namespace
}  // namespace kelvane
