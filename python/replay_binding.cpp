// The engine's call behind kelvane.replay: one presentation of a past run,
// settled again cycle by cycle from the run's seed (and the network it started
// from), by the code the run itself ran.

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "experiment/experiment.h"
#include "network_file/saved_network.h"
#include "python/bindings.h"
#include "python/result_fields.h"
#include "results/pattern_names.h"
#include "run/presentation_replay.h"

namespace py = pybind11;

namespace kelvane::python {

namespace {

// The presentation's input and activations and the shown pattern's name, or
// the fault, as kelvane.run gives it, that kept the run from reaching it.
ReplayFields Replay(std::uint32_t seed, int block, int presentation, const Experiment& experiment,
                    const std::optional<SavedNetwork>& start) {
    const RunParameters& params = experiment.parameters;
    if (start)
        if (std::string mismatch = MismatchWith(*start, params); !mismatch.empty())
            throw py::value_error("the network does not fit the experiment: " + mismatch);
    PresentationReplay replay;
    try {
        py::gil_scoped_release computing;
        replay = start ? ReplayPresentation(params, seed, StartPointOf(*start), block, presentation)
                       : ReplayPresentation(params, seed, block, presentation);
    } catch (const ReplayFault& fault) {
        ReplayFields fields;
        fields.fault = py::make_tuple(std::string(fault.kind()), fault.block());
        return fields;
    } catch (const std::out_of_range& wrongPlace) {
        throw py::value_error(wrongPlace.what());
    }
    const auto units = static_cast<py::ssize_t>(replay.input.size());
    const auto rows = static_cast<py::ssize_t>(replay.cycles.size());
    py::array_t<double> input(units);
    std::copy(replay.input.begin(), replay.input.end(), input.mutable_data());
    py::array_t<double> activations({rows, units});
    double* out = activations.mutable_data();
    for (const UnitValues& row : replay.cycles)
        out = std::copy(row.begin(), row.end(), out);
    ReplayFields fields;
    fields.input = std::move(input);
    fields.activations = std::move(activations);
    if (replay.showedPattern())
        fields.pattern =
            py::str(PatternNames(params.model)[static_cast<std::size_t>(replay.shownPattern)]);
    return fields;
}

}  // namespace

void BindReplay(py::module_& m) {
    m.def("_replay", &Replay, py::arg("seed"), py::arg("block"), py::arg("presentation"),
          py::arg("experiment"), py::arg("start"),
          "One presentation replayed: its values, named as Replay's fields.");
}

}  // namespace kelvane::python
