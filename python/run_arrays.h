#pragma once
// A run's record as the arrays and values every kelvane.run, kelvane.resume and
// kelvane.batch result holds, made the same way for all of them.

#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "experiment/experiment.h"
#include "python/result_fields.h"
#include "run/run_outcome.h"

namespace kelvane::python {

// A float64 array of this shape, every value NaN.
pybind11::array_t<double> NaNArray(std::vector<pybind11::ssize_t> shape);

// None, or (kind, block): the fault's name and the block it struck in (0: the
// preparation), or ("preparation failed", 0).
pybind11::object FaultOf(const RunOutcome& outcome);

// The first pattern's score of every scored block into `row`, and every
// pattern's into `patternRow` ((blocks + 1) x patterns); the rest stay as they
// are (NaN). A block a fault struck in stays NaN for every pattern, even those
// tested before the fault, as in the summary.
void CopyScores(const RunOutcome& outcome, double* row, double* patternRow);

// The patterns' names as Python strings.
pybind11::list PatternNameList(const Experiment& experiment);

// What every run's record gives alike: the scores, every pattern's scores,
// the attempts, the fault, the patterns' names and the target of the network
// accepted (NaN when none was); the rest None, for the caller to fill.
RunResultFields ScoredFields(const RunOutcome& outcome, const Experiment& experiment);

}  // namespace kelvane::python
