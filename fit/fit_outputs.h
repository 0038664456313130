#pragma once
// The files a fit writes, as text: the fitted experiment, the trace of every
// evaluation and the best fit's summary beside the observed values. Numbers
// are written locale-free, reals with 17 significant digits.

#include <string>

#include "experiment/experiment.h"
#include "fit/fit_bootstrap.h"
#include "fit/fit_engine.h"
#include "fit/fit_request.h"

namespace kelvane {

// The base experiment with the fitted values set.
Experiment FittedExperiment(const Experiment& base, const FitProblem& problem,
                            const FitResult& result);

// The fitted experiment as an experiment file, headed by comments giving the
// objective, the link with a and b, the data's SHA-256, the command and, with a
// bootstrap, each value's 95% interval.
std::string FitTomlText(const Experiment& fitted, const FitRequest& request,
                        const FitProblem& problem, const FitResult& result,
                        const BootstrapResult* bootstrap = nullptr);

// One row per evaluation: evaluation, stage, each free key, objective, a, b. A
// row of values evaluated before repeats that evaluation's numbers, taken
// without a run; the trace keeps it, as the search counts it.
std::string FitTraceText(const FitProblem& problem, const FitResult& result);

// One row per observed point of the best fit: the condition keys, block, the
// pattern (where the data name it), n, model_mean, model_sem (the model's mean
// and its standard error over the runs that reached the block), fitted
// (a·model_mean + b), observed, observed_sem.
std::string FitSummaryText(const FitProblem& problem, const FitResult& result);

}  // namespace kelvane
