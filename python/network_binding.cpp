// kelvane.Network: a saved network (weights, activations, patterns, the random
// stream, the scores so far) as numpy arrays, read from and written to network
// files, and the runs that start from one or continue it. Reading and writing
// the files (HDF5) is the extension kelvane._network_files, imported on the
// first load_network or save: runs, and the networks they keep, need no HDF5.

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "experiment/experiment.h"
#include "experiment/experiment_file.h"
#include "network_file/run_from_network.h"
#include "python/bindings.h"
#include "python/extension_parts.h"
#include "python/file_paths.h"
#include "python/result_fields.h"
#include "python/run_arrays.h"
#include "run/run_recorder.h"
#include "run/run_resume.h"

namespace py = pybind11;

namespace kelvane::python {

namespace {

template <class T>
py::array_t<T> ArrayOf(std::vector<py::ssize_t> shape, const T* data) {
    py::array_t<T> array(std::move(shape));
    std::copy_n(data, array.size(), array.mutable_data());
    return array;
}

py::array_t<double> Weights(const SavedNetwork& network) {
    const auto n = static_cast<py::ssize_t>(network.Units());
    py::array_t<double> array({n, n});
    for (py::ssize_t i = 0; i < n; ++i)
        std::copy_n(network.weights[static_cast<std::size_t>(i)].begin(), n,
                    array.mutable_data() + i * n);
    return array;
}

// The chart after block `block` of these scores (one pattern's): the previous
// and the current score, 0 before the first.
ChartHistory ChartAt(const std::vector<double>& scores, int block, int patterns) {
    const auto at = [&](int b) {
        return scores[static_cast<std::size_t>(b) * static_cast<std::size_t>(patterns)];
    };
    return ChartHistory{block == 0 ? 0.0 : at(block - 1), at(block)};
}

// The record of a run and the network it ended with (None after a fault), as
// kelvane.run returns them.
RunResultFields RunEndingWith(const RunOutcome& outcome, const Experiment& experiment,
                              std::optional<SavedNetwork> end) {
    RunResultFields fields = ScoredFields(outcome, experiment);
    if (end)
        fields.network = py::cast(std::move(*end));
    return fields;
}

// A run from a saved network, started with its own seed or continuing the
// saved one, as RunEndingWith; its target is the network's.
RunResultFields RunFromNetwork(std::uint32_t seed, const SavedNetwork& from,
                               const Experiment& experiment, bool resume) {
    const RunParameters& params = experiment.parameters;
    if (std::string mismatch = MismatchWith(from, params); !mismatch.empty())
        throw py::value_error("the network does not fit the experiment: " + mismatch);
    if (resume && from.block > params.schedule.blocks)
        throw py::value_error("the network was saved after block " + std::to_string(from.block) +
                              "; the experiment has " + std::to_string(params.schedule.blocks));
    RunOutcome outcome;
    std::optional<SavedNetwork> end;
    {
        py::gil_scoped_release computing;
        RunRecorder recorder(outcome, resume ? from.seed : seed, params.schedule.blocks);
        RunState state;
        RandomSource random;
        RunFromSavedNetwork(from, resume ? FromNetwork::resume : FromNetwork::start, state, params,
                            random, seed, recorder);
        if (outcome.completed())
            end = SaveNetwork(state, random,
                              ChartAt(outcome.scores, params.schedule.blocks, outcome.patterns),
                              ExperimentToToml(experiment), KELVANE_VERSION, outcome.seed,
                              outcome.attempts, params.schedule.blocks, true, outcome.scores);
    }
    RunResultFields fields = RunEndingWith(outcome, experiment, std::move(end));
    fields.target = ArrayOf<double>({from.Units()}, from.patterns.data());
    return fields;
}

// A seeded run from its preparation, its network kept as the run ended, as
// RunEndingWith; its target is NaN when no network was accepted.
RunResultFields RunKeepingNetwork(std::uint32_t seed, const Experiment& experiment) {
    const RunParameters& params = experiment.parameters;
    RunOutcome outcome;
    std::optional<SavedNetwork> end;
    {
        py::gil_scoped_release computing;
        RunRecorder recorder(outcome, seed, params.schedule.blocks);
        RunState state;
        RandomSource random;
        RunToEnd(state, params, random, seed, recorder);
        if (outcome.completed())
            end = SaveNetwork(state, random,
                              ChartAt(outcome.scores, params.schedule.blocks, outcome.patterns),
                              ExperimentToToml(experiment), KELVANE_VERSION, seed, outcome.attempts,
                              params.schedule.blocks, true, outcome.scores);
    }
    return RunEndingWith(outcome, experiment, std::move(end));
}

}  // namespace

void BindNetworks(py::module_& m) {
    py::class_<SavedNetwork>(
        m, "Network",
        "A network as a run left it after one of its blocks, with its random stream: "
        "kelvane.load_network(path) reads one, network.save(path) writes one, "
        "kelvane.run(seed, start=network) starts a run from it and "
        "kelvane.resume(network) continues its run.")
        .def_property_readonly("weights", &Weights,
                               "units x units; weights[i][j] from unit j + 1 to unit i + 1")
        .def_property_readonly(
            "activations",
            [](const SavedNetwork& n) { return ArrayOf<double>({n.Units()}, n.activation.data()); })
        .def_property_readonly(
            "patterns",
            [](const SavedNetwork& n) {
                return ArrayOf<double>({n.Patterns(), n.Units()}, n.patterns.data());
            },
            "patterns x units; the first is the target")
        .def_property_readonly("pattern_names",
                               [](const SavedNetwork& n) { return n.patternNames; })
        .def_property_readonly(
            "scores",
            [](const SavedNetwork& n) {
                return ArrayOf<double>({n.block + 1, n.Patterns()}, n.scores.data());
            },
            "(block + 1) x patterns: block 0 the accepted network")
        .def_property_readonly(
            "random_state",
            [](const SavedNetwork& n) {
                return py::make_tuple(ArrayOf<std::uint32_t>({MersenneTwister::kStateWords},
                                                             n.randomStream.words.data()),
                                      n.randomStream.position);
            },
            "(the Mersenne Twister's 624 state words, outputs of them taken)")
        .def_readonly("seed", &SavedNetwork::seed)
        .def_readonly("attempts", &SavedNetwork::attempts)
        .def_readonly("block", &SavedNetwork::block,
                      "the block after which it was kept; 0: the accepted network")
        .def_readonly("complete", &SavedNetwork::complete)
        .def_readonly("program_version", &SavedNetwork::programVersion)
        .def_property_readonly(
            "experiment",
            [](const SavedNetwork& n) { return ParseExperiment(n.experimentToml, "network", {}); })
        .def(
            "save",
            [](const SavedNetwork& n, const std::filesystem::path& path) {
                RequireWritablePlace(path);
                // Past the checks of the place: a disk that is full or fails.
                const auto problem = ImportPart(kNetworkFilesPart)
                                         .attr("_write_network_file")(
                                             py::cast(n, py::return_value_policy::reference), path)
                                         .cast<std::string>();
                if (!problem.empty())
                    RaiseWriteFailure(path, problem);
            },
            py::arg("path"),
            "Writes the network file (HDF5) at path (a str or os.PathLike); a failure leaves "
            "any file of that name as it was. Raises OSError as open(path, \"w\") does: "
            "FileNotFoundError when its folder does not exist.")
        .def("__eq__", [](const SavedNetwork& a, const SavedNetwork& b) { return a == b; })
        .def("__repr__", [](const SavedNetwork& n) {
            return "Network(units=" + std::to_string(n.Units()) +
                   ", seed=" + std::to_string(n.seed) + ", block=" + std::to_string(n.block) + ")";
        });
    m.def(
        "load_network",
        [](const std::filesystem::path& path) {
            RequireReadableFile(path);
            py::object network = ImportPart(kNetworkFilesPart).attr("_read_network_file")(path);
            // The one reference to a network just read: it is moved, not copied, out.
            return std::move(network.cast<SavedNetwork&>());
        },
        py::arg("path"),
        "Reads a network file at path (a str or os.PathLike). Raises FileNotFoundError when "
        "there is no such file, as open() does, and ValueError for a file that is not a whole, "
        "consistent network file.");
    m.def("_run_from_network", &RunFromNetwork, py::arg("seed"), py::arg("network"),
          py::arg("experiment"), py::arg("resume"));
    m.def("_run_keeping_network", &RunKeepingNetwork, py::arg("seed"), py::arg("experiment"));
}

}  // namespace kelvane::python
