/*
 * Turns a RunOutcome into the numpy arrays and Python values of a result. Score arrays start as
 * NaN and CopyScores overwrites the scored blocks alone, so a run cut short needs no clearing
 * afterwards. CopyScores works on raw pointers and can run without the GIL; the other functions
 * make Python objects and need it.
 */
#include "python/run_arrays.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "results/pattern_names.h"

namespace py = pybind11;

namespace kelvane::python {

py::array_t<double> NaNArray(std::vector<py::ssize_t> shape) {
    py::array_t<double> array(std::move(shape));
    std::fill_n(array.mutable_data(), array.size(), std::numeric_limits<double>::quiet_NaN());
    return array;
}

py::object FaultOf(const RunOutcome& outcome) {
    if (outcome.completed())
        return py::none();
    // Blocks count from 0, so the number scored is also the index of the first one not scored:
    // with blocks 0 to 3 scored, this gives 4.
    return py::make_tuple(std::string(outcome.status()), outcome.scoredBlocks);
}

void CopyScores(const RunOutcome& outcome, double* row, double* patternRow) {
    const auto patterns = static_cast<std::size_t>(outcome.patterns);
    const auto scored = static_cast<std::size_t>(outcome.scoredBlocks);
    // Scores lie block by block: with 3 patterns, block 2's first pattern is at index 6.
    for (std::size_t block = 0; block < scored; ++block)
        row[block] = outcome.scores[block * patterns];
    std::copy_n(outcome.scores.begin(), scored * patterns, patternRow);
}

py::list PatternNameList(const Experiment& experiment) {
    py::list names;
    for (const std::string& name : PatternNames(experiment.parameters.model))
        names.append(name);
    return names;
}

RunResultFields ScoredFields(const RunOutcome& outcome, const Experiment& experiment) {
    const RunParameters& params = experiment.parameters;
    const py::ssize_t blocks = params.schedule.blocks;
    RunResultFields fields;
    fields.scores = NaNArray({blocks + 1});
    fields.patternScores = NaNArray({blocks + 1, params.model.patternCount()});
    CopyScores(outcome, fields.scores.mutable_data(), fields.patternScores.mutable_data());
    fields.attempts = outcome.attempts;
    fields.fault = FaultOf(outcome);
    fields.target = NaNArray({params.model.units});
    const auto units = static_cast<std::size_t>(params.model.units);
    // A target of another size, such as an empty one, is not copied and the array stays NaN.
    if (outcome.target.size() == units)
        std::copy_n(outcome.target.begin(), units, fields.target.mutable_data());
    fields.patterns = PatternNameList(experiment);
    return fields;
}

}  // namespace kelvane::python
