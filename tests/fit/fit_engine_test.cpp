// The search: it recovers a value the data were made with, and a repeated fit
// takes the same path to the same bits, for every thread count.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <vector>

#include "fit/fit_engine.h"
#include "fit/fit_input_error.h"
#include "tests/fit/fit_support.h"

namespace kelvane {
namespace {

using testing::ModelData;
using testing::SmallExperiment;

// Data from learning.rate 0.06 over many networks, fitted on other networks:
// the fitted rate lies near 0.06. The tolerance was measured (docs/fitting.md).
FitSettings RecoverySettings(unsigned threads, FitMethod method = {}) {
    Experiment truth = SmallExperiment();
    SetParameter(truth, "learning.rate", "0.06");
    FitSettings settings;
    settings.problem.free.push_back({"learning.rate", 0.01, 0.2, std::nullopt});
    settings.problem.data = ParseObservedData(ModelData(truth, 400, 10000, 1, 12), "data.csv",
                                              SmallExperiment(), settings.problem.free);
    settings.problem.runs = 100;
    settings.problem.seed = 1;
    settings.problem.threads = threads;
    settings.method = method;
    settings.maxEvaluations = 30;
    return settings;
}

TEST(RunFit, RecoversTheLearningRateTheDataWereMadeWith) {
    const FitResult result = RunFit(RecoverySettings(2));
    ASSERT_EQ(result.best.size(), 1U);
    EXPECT_NEAR(result.best[0], 0.06, 0.015);
    EXPECT_LE(result.trace.size(), 30U);
    EXPECT_EQ(result.bestEvaluation.objective,
              std::min_element(
                  result.trace.begin(), result.trace.end(),
                  [](const TraceRow& a, const TraceRow& b) { return a.objective < b.objective; })
                  ->objective);
}

// Data of two patterns, each row naming its pattern, made with learning.rate
// 0.06: both curves together give the rate back. The tolerance was measured
// (docs/fitting.md).
TEST(RunFit, RecoversTheLearningRateFromTheScoresOfTwoPatterns) {
    Experiment truth = testing::TwoPatternExperiment();
    SetParameter(truth, "learning.rate", "0.06");
    FitSettings settings;
    settings.problem.free.push_back({"learning.rate", 0.01, 0.2, std::nullopt});
    settings.problem.data =
        ParseObservedData(testing::PatternModelData(truth, 400, 10000, 1, 12), "data.csv",
                          testing::TwoPatternExperiment(), settings.problem.free);
    settings.problem.runs = 100;
    settings.problem.seed = 1;
    settings.problem.threads = 2;
    settings.maxEvaluations = 30;
    const FitResult result = RunFit(settings);
    ASSERT_EQ(result.best.size(), 1U);
    EXPECT_NEAR(result.best[0], 0.06, 0.01);
}

// With 5 settling cycles the activations are still on their way to their
// fixed point when learning uses them, so the curve depends on the settling
// rate (with 50 they have arrived at any rate from about 0.05, and it does
// not): data made with settling.rate 0.1 give it back. The small network's
// scores scatter widely, so the fit lands at 0.144; the tolerance was measured
// (docs/fitting.md), and a flat objective would leave it anywhere in the range.
TEST(RunFit, RecoversTheSettlingRateWhenSettlingIsShort) {
    Experiment design = SmallExperiment();
    SetParameter(design, "settling.cycles", "5");
    SetParameter(design, "test.blanked_units", "8");
    Experiment truth = design;
    SetParameter(truth, "settling.rate", "0.1");
    FitSettings settings;
    settings.problem.free.push_back({"settling.rate", 0.02, 0.3, std::nullopt});
    settings.problem.data = ParseObservedData(ModelData(truth, 800, 10000, 1, 12), "data.csv",
                                              design, settings.problem.free);
    settings.problem.runs = 200;
    settings.problem.seed = 1;
    settings.problem.threads = 2;
    settings.maxEvaluations = 30;
    const FitResult result = RunFit(settings);
    ASSERT_EQ(result.best.size(), 1U);
    EXPECT_NEAR(result.best[0], 0.1, 0.06);
}

TEST(RunFit, ARepeatedFitTakesTheSamePathForEveryThreadCount) {
    for (const char* method : {"crs2+bobyqa", "direct-l+subplex"}) {
        const FitResult one = RunFit(RecoverySettings(1, ParseFitMethod(method)));
        const FitResult three = RunFit(RecoverySettings(3, ParseFitMethod(method)));
        ASSERT_EQ(one.trace.size(), three.trace.size()) << method;
        for (std::size_t i = 0; i < one.trace.size(); ++i) {
            EXPECT_EQ(one.trace[i].values, three.trace[i].values) << method << " " << i;
            EXPECT_EQ(one.trace[i].objective, three.trace[i].objective) << method << " " << i;
        }
    }
}

TEST(RunFit, TheStagesShareTheBudget) {
    const FitResult result = RunFit(RecoverySettings(2));
    const auto global = std::count_if(result.trace.begin(), result.trace.end(),
                                      [](const TraceRow& row) { return row.stage == "global"; });
    EXPECT_EQ(global, 20);
    for (const TraceRow& row : result.trace) {
        EXPECT_GE(row.values[0], 0.01);
        EXPECT_LE(row.values[0], 0.2);
    }
}

// The optimisers ask for some points again: CRS2 pins its trials to the box's
// faces, Subplex starts at the global stage's best point and, in one
// dimension, shrinks onto the point of its failed contraction. Each point is
// run once; a repeat keeps its row, with the numbers of the evaluation it
// names. A stand-in for the objective makes the path quick and its calls
// countable.
TEST(RunSearch, RunsEachPointOnceAndTheTraceNamesTheRepeats) {
    struct Case {
        const char* method;
        std::size_t free;
    };
    for (const Case& c :
         {Case{"crs2+subplex", 1}, Case{"crs2+bobyqa", 2}, Case{"direct-l+subplex", 1}}) {
        FitSettings settings;
        settings.problem.free.push_back({"learning.rate", 0.01, 0.2, std::nullopt});
        if (c.free == 2)
            settings.problem.free.push_back({"settling.rate", 0.05, 0.6, std::nullopt});
        settings.problem.seed = 5;
        settings.method = ParseFitMethod(c.method);
        settings.maxEvaluations = 80;
        std::map<std::vector<double>, int> calls;
        const FitResult result = RunSearch(settings, [&](std::span<const double> values) {
            ++calls[std::vector<double>(values.begin(), values.end())];
            // A bowl with ripples, as the scores of finitely many networks make it.
            FitEvaluation evaluation;
            for (std::size_t i = 0; i < values.size(); ++i) {
                const double off = values[i] - 0.07 * (1.0 + static_cast<double>(i));
                evaluation.objective += off * off + 1e-4 * std::sin(values[i] * 2e3);
            }
            evaluation.a = 2.0 + evaluation.objective;
            return evaluation;
        });
        std::size_t repeats = 0;
        for (const TraceRow& row : result.trace) {
            EXPECT_EQ(calls.at(row.values), 1) << c.method << ": evaluation " << row.evaluation;
            if (row.repeatOf == 0)
                continue;
            ++repeats;
            ASSERT_LT(row.repeatOf, row.evaluation) << c.method;
            const TraceRow& first = result.trace[static_cast<std::size_t>(row.repeatOf - 1)];
            EXPECT_EQ(first.repeatOf, 0) << c.method;
            EXPECT_EQ(first.values, row.values) << c.method;
            EXPECT_EQ(first.objective, row.objective) << c.method;
            EXPECT_EQ(first.a, row.a) << c.method;
        }
        EXPECT_GT(repeats, 0U) << c.method;
        EXPECT_EQ(calls.size() + repeats, result.trace.size()) << c.method;
        if (c.free > 1)
            continue;
        // Subplex's first point is the global stage's best; its simplex of two
        // points asks for the same midpoint twice in a row.
        const auto local = std::find_if(result.trace.begin(), result.trace.end(),
                                        [](const TraceRow& row) { return row.stage == "local"; });
        ASSERT_NE(local, result.trace.end()) << c.method;
        EXPECT_GT(local->repeatOf, 0) << c.method;
        EXPECT_TRUE(std::any_of(local + 1, result.trace.end(), [](const TraceRow& row) {
            return row.repeatOf == row.evaluation - 1;
        })) << c.method;
    }
}

TEST(ParseFitMethod, NamesEveryStageAndRefusesOthers) {
    for (const char* name : {"crs2+bobyqa", "direct-l+subplex", "none+bobyqa", "crs2+none"})
        EXPECT_EQ(FitMethodName(ParseFitMethod(name)), name);
    for (const char* bad : {"none+none", "crs+bobyqa", "crs2+", "", "crs2+bobyqa+x"})
        EXPECT_THROW(ParseFitMethod(bad), FitInputError) << bad;
}

}  // namespace
}  // namespace kelvane
