#pragma once
// A fit: a derivative-free search of the free parameters' box with NLopt, a
// global stage followed by a local polish from the global stage's best point.
// NLopt's own random numbers are seeded from the fit's seed, and the objective
// is deterministic (fit_objective.h), so a repeated fit takes the same path and
// ends at the same bits.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fit/fit_objective.h"

namespace kelvane {

enum class GlobalStage { None, Crs2, DirectL };
enum class LocalStage { None, Bobyqa, Subplex };

struct FitMethod {
    GlobalStage global = GlobalStage::Crs2;
    LocalStage local = LocalStage::Bobyqa;
};

// "GLOBAL+LOCAL" with GLOBAL one of crs2, direct-l, none and LOCAL one of
// bobyqa, subplex, none (not both none): "crs2+bobyqa". Throws FitInputError.
FitMethod ParseFitMethod(std::string_view text);
std::string FitMethodName(const FitMethod& method);

struct FitSettings {
    FitProblem problem;
    FitMethod method;
    // Evaluations in all: two thirds (rounded up) for the global stage, the
    // rest for the polish, when both stages are asked for.
    int maxEvaluations = 200;
};

struct TraceRow {
    // 1-based.
    int evaluation = 0;
    // "global" or "local".
    std::string_view stage;
    std::vector<double> values;
    double objective = 0.0;
    double a = 1.0;
    double b = 0.0;
    // The earlier evaluation of the same values, whose numbers this one
    // repeats without running a network; 0 where the values were run.
    int repeatOf = 0;
};

struct FitResult {
    std::vector<double> best;
    FitEvaluation bestEvaluation;
    std::vector<TraceRow> trace;
};

// Called after every evaluation with its row and the best objective so far.
using EvaluationObserver = std::function<void(const TraceRow&, double bestObjective)>;

// Runs the fit. `keepGoing` (may be empty) is asked while runs go on; when it
// returns false the fit ends by throwing FitStopped.
FitResult RunFit(const FitSettings& settings, const EvaluationObserver& observer = {},
                 const FitKeepGoing& keepGoing = {});

// The objective a search minimises: one candidate's values (clamped into the
// box) to its evaluation. RunFit's runs the problem's networks (EvaluateFit).
using CandidateObjective = std::function<FitEvaluation(std::span<const double> values)>;

// The search of RunFit with any objective, which it calls once for each
// distinct point: the optimisers ask for some points again (CRS2 pins its
// trials to the faces of the box; Subplex starts at the global stage's best
// point and, in one dimension, shrinks after a failed contraction onto the
// point it has just tried), and, since the objective is a function of the
// values alone, the earlier evaluation answers them. Such a row keeps its
// place in the trace, as the optimisers count it in their budget, and names
// the evaluation it repeats.
FitResult RunSearch(const FitSettings& settings, const CandidateObjective& objective,
                    const EvaluationObserver& observer = {});

}  // namespace kelvane
