#pragma once
// The objective of a fit: the free values are set in every condition, the same
// seeded networks are run (seeds S .. S+R-1 for every candidate: common random
// numbers), and the model's value at each observed block, the mean over the
// runs that reached it of the observed pattern's score, is compared with the
// observed one. Since the networks
// never change between candidates, the objective is a deterministic function
// of the free values, the same bits for every thread count.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "fit/free_parameter.h"
#include "fit/observed_data.h"
#include "results/block_summary.h"

namespace kelvane {

// How the observed values relate to the model's scores.
enum class FitLink {
    // observed = score
    None,
    // observed = a·score + b, a and b solved by (weighted) least squares at
    // every evaluation, since observed curves are never in the score's units.
    Linear,
};

// "none" or "linear".
std::string_view FitLinkName(FitLink link);

// The penalty of a candidate whose runs mostly did not reach the end (a fault
// or a failed preparation in more than half of the runs of any condition), or
// that left an observed block with no run: above any objective a real fit
// reaches, and growing with the share of runs lost, so that a search is led
// back towards candidates that run.
inline constexpr double kFaultPenalty = 1e30;

struct FitProblem {
    ObservedData data;
    std::vector<FreeParameter> free;
    FitLink link = FitLink::None;
    std::uint64_t runs = 100;
    std::uint32_t seed = 1;
    unsigned threads = 1;
};

struct FitEvaluation {
    // Sum over every observed point (conditions in order, points in the file's
    // order) of (observed − fitted)², each divided by sem² where given.
    double objective = 0.0;
    double a = 1.0;
    double b = 0.0;
    // Whether the objective is the fault penalty.
    bool penalised = false;
    // The share of runs, over every condition, that did not reach the end.
    double lostShare = 0.0;
    // Each condition's summary: for each pattern in declaration order, its
    // rows of blocks 0..blocks.
    std::vector<std::vector<std::vector<BlockStatistics>>> summaries;

    // The model's row an observed point of condition `c` is compared with.
    const BlockStatistics& row(std::size_t c, const ObservedPoint& point) const {
        return summaries[c][point.pattern][static_cast<std::size_t>(point.block)];
    }
};

// The coefficients of the linear link: a and b minimising Σ w (y − a·x − b)²,
// in closed form about the weighted means. When every x is the same, a = 0 and
// b is the weighted mean of y.
struct LinkCoefficients {
    double a = 1.0;
    double b = 0.0;
};
LinkCoefficients SolveLinearLink(std::span<const double> x, std::span<const double> y,
                                 std::span<const double> weights);

// The experiment of every condition with `values` (one per free parameter) set.
std::vector<Experiment> CandidateExperiments(const FitProblem& problem,
                                             std::span<const double> values);

// Called a few times a second while runs go on; returning false stops them,
// and EvaluateFit then throws FitStopped.
using FitKeepGoing = std::function<bool()>;

struct FitStopped {};

FitEvaluation EvaluateFit(const FitProblem& problem, std::span<const double> values,
                          const FitKeepGoing& keepGoing = {});

}  // namespace kelvane
