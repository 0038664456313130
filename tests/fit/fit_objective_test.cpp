// The objective of a fit: the linear link's closed form, and scores from the
// same seeded networks for every candidate and every thread count.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/fit_objective.h"
#include "fit/observed_data.h"
#include "tests/fit/fit_support.h"

namespace kelvane {
namespace {

using testing::ModelData;
using testing::PatternModelData;
using testing::SmallExperiment;
using testing::TwoPatternExperiment;

TEST(SolveLinearLink, RecoversAnExactLine) {
    const std::vector<double> x = {0.5, 1.0, 2.0, 4.0};
    const std::vector<double> y = {4.0, 5.0, 7.0, 11.0};  // 2x + 3
    const std::vector<double> w = {1.0, 4.0, 0.25, 1.0};
    const LinkCoefficients link = SolveLinearLink(x, y, w);
    EXPECT_DOUBLE_EQ(link.a, 2.0);
    EXPECT_DOUBLE_EQ(link.b, 3.0);
}

TEST(SolveLinearLink, WeightsPullTheLineTowardsPreciseValues) {
    // Three points off any line: the heavily weighted pair decides the slope.
    const std::vector<double> x = {0.0, 1.0, 2.0};
    const std::vector<double> y = {0.0, 1.0, 0.0};
    const LinkCoefficients even = SolveLinearLink(x, y, std::vector<double>{1.0, 1.0, 1.0});
    const LinkCoefficients pair = SolveLinearLink(x, y, std::vector<double>{1e6, 1e6, 1.0});
    EXPECT_NEAR(even.a, 0.0, 1e-15);
    EXPECT_NEAR(pair.a, 1.0, 1e-5);
    EXPECT_NEAR(pair.b, 0.0, 1e-5);
}

TEST(SolveLinearLink, EqualScoresGiveTheMeanAndNoSlope) {
    const std::vector<double> x = {0.7, 0.7, 0.7};
    const std::vector<double> y = {1.0, 2.0, 6.0};
    const LinkCoefficients link = SolveLinearLink(x, y, std::vector<double>{1.0, 1.0, 1.0});
    EXPECT_EQ(link.a, 0.0);
    EXPECT_DOUBLE_EQ(link.b, 3.0);
}

FitProblem ProblemFor(const std::string& csv, FitLink link, unsigned threads) {
    const Experiment experiment = SmallExperiment();
    FitProblem problem;
    problem.free.push_back({"learning.rate", 0.01, 0.2, std::nullopt});
    problem.data = ParseObservedData(csv, "data.csv", experiment, problem.free);
    problem.link = link;
    problem.runs = 20;
    problem.seed = 7;
    problem.threads = threads;
    return problem;
}

TEST(EvaluateFit, TheModelsOwnRunsFitExactly) {
    const Experiment experiment = SmallExperiment();
    const std::string csv = ModelData(experiment, 20, 7, 0, 12);
    const FitProblem problem = ProblemFor(csv, FitLink::None, 1);
    const std::vector<double> rate = {experiment.parameters.model.learningRate};
    const FitEvaluation evaluation = EvaluateFit(problem, rate);
    EXPECT_EQ(evaluation.objective, 0.0);
    EXPECT_FALSE(evaluation.penalised);
    // Another rate scores other networks' behaviour: a positive objective.
    const std::vector<double> other = {0.15};
    EXPECT_GT(EvaluateFit(problem, other).objective, 0.0);
}

TEST(EvaluateFit, TheLinearLinkFindsTheScale) {
    const Experiment experiment = SmallExperiment();
    const std::string csv = ModelData(experiment, 20, 7, 0, 12, 40.0, -5.0);
    const FitProblem problem = ProblemFor(csv, FitLink::Linear, 1);
    const std::vector<double> rate = {experiment.parameters.model.learningRate};
    const FitEvaluation evaluation = EvaluateFit(problem, rate);
    EXPECT_NEAR(evaluation.a, 40.0, 1e-9);
    EXPECT_NEAR(evaluation.b, -5.0, 1e-9);
    EXPECT_LT(evaluation.objective, 1e-20);
}

// Common random numbers: the objective is a function of the free values alone,
// the same bits whatever the thread count and however often it is asked.
TEST(EvaluateFit, SameBitsForEveryThreadCountAndCall) {
    const Experiment experiment = SmallExperiment();
    const std::string csv = ModelData(experiment, 50, 100, 1, 12, 3.0, 1.0);
    const std::vector<double> rate = {0.08};
    const double one = EvaluateFit(ProblemFor(csv, FitLink::Linear, 1), rate).objective;
    for (unsigned threads : {1U, 2U, 3U})
        EXPECT_EQ(EvaluateFit(ProblemFor(csv, FitLink::Linear, threads), rate).objective, one)
            << threads << " threads";
}

// A learning rate whose runs overflow: the candidate gets the penalty, growing
// with the share of runs lost, and the search goes on.
TEST(EvaluateFit, ACandidateWhoseRunsFaultIsPenalisedNotFatal) {
    const Experiment experiment = SmallExperiment();
    FitProblem problem = ProblemFor(ModelData(experiment, 20, 7, 1, 12), FitLink::Linear, 2);
    problem.free = {{"learning.rate", 0.01, 1e6, std::nullopt}};
    const std::vector<double> huge = {1e6};
    const FitEvaluation evaluation = EvaluateFit(problem, huge);
    EXPECT_TRUE(evaluation.penalised);
    EXPECT_GT(evaluation.lostShare, 0.5);
    EXPECT_EQ(evaluation.objective, kFaultPenalty * (1.0 + evaluation.lostShare));
}

// With a pattern column each row is compared with its own pattern's score: the
// model's own scores of both patterns fit exactly, the same values under
// swapped names do not.
TEST(EvaluateFit, EachRowIsComparedWithItsPatternsScore) {
    const Experiment experiment = TwoPatternExperiment();
    const std::string csv = PatternModelData(experiment, 20, 7, 1, 12);
    std::string swapped;
    for (const char c : csv)
        swapped += c == 'A' ? 'B' : c == 'B' ? 'A' : c;
    const std::vector<double> rate = {experiment.parameters.model.learningRate};
    std::vector<double> objectives;
    for (const std::string& data : {csv, swapped}) {
        FitProblem problem;
        problem.free.push_back({"learning.rate", 0.01, 0.2, std::nullopt});
        problem.data = ParseObservedData(data, "data.csv", experiment, problem.free);
        problem.runs = 20;
        problem.seed = 7;
        problem.threads = 2;
        ASSERT_EQ(problem.data.conditions.front().points.size(), 24U);
        objectives.push_back(EvaluateFit(problem, rate).objective);
    }
    EXPECT_EQ(objectives[0], 0.0);
    EXPECT_GT(objectives[1], 0.1);
}

// With one pattern the column may name it ("target"), and changes nothing.
TEST(EvaluateFit, APatternColumnNamingTheOnePatternChangesNothing) {
    const Experiment experiment = SmallExperiment();
    const std::string plain = ModelData(experiment, 20, 7, 1, 12, 1.0, 0.25);
    std::string named = "block,mean,pattern\n";
    for (const char c : plain.substr(plain.find('\n') + 1))
        named += c == '\n' ? std::string(",target\n") : std::string(1, c);
    const FitProblem withColumn = ProblemFor(named, FitLink::None, 2);
    ASSERT_TRUE(withColumn.data.hasPattern);
    const std::vector<double> rate = {experiment.parameters.model.learningRate};
    EXPECT_EQ(EvaluateFit(withColumn, rate).objective,
              EvaluateFit(ProblemFor(plain, FitLink::None, 2), rate).objective);
    EXPECT_NEAR(EvaluateFit(withColumn, rate).objective, 12 * 0.0625, 1e-12);
}

// A condition column sets its key in its condition's runs: two conditions with
// other blocks give the objective of their two parts.
TEST(EvaluateFit, ConditionsAddTheirResiduals) {
    const Experiment experiment = SmallExperiment();
    Experiment longer = experiment;
    SetParameter(longer, "schedule.blocks", "14");
    const std::string shortData = ModelData(experiment, 20, 7, 1, 12, 1.0, 0.5);
    const std::string longData = ModelData(longer, 20, 7, 1, 14, 1.0, 0.5);
    std::string both = "schedule.blocks,block,mean\n";
    for (const auto& [blocks, csv] : {std::pair{"12", shortData}, std::pair{"14", longData}}) {
        const std::string rows = csv.substr(csv.find('\n') + 1);
        std::size_t from = 0;
        for (std::size_t end; (end = rows.find('\n', from)) != std::string::npos; from = end + 1)
            both += std::string(blocks) + "," + rows.substr(from, end - from + 1);
    }
    FitProblem problem = ProblemFor(both, FitLink::None, 2);
    ASSERT_EQ(problem.data.conditions.size(), 2U);
    const std::vector<double> rate = {experiment.parameters.model.learningRate};
    // Every observed value is the model's plus 0.5: 26 residuals of 0.5.
    EXPECT_NEAR(EvaluateFit(problem, rate).objective, 26 * 0.25, 1e-12);
}

}  // namespace
}  // namespace kelvane
