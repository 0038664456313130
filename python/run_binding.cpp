// The engine's calls behind kelvane.run and kelvane.batch. Both give the GIL
// back while they compute, so other Python threads go on; a batch looks for
// Ctrl+C a few times a second and stops at once when it comes.

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include <pybind11/numpy.h>

#include "experiment/experiment.h"
#include "experiment/experiment_file.h"
#include "network_file/network_keeper.h"
#include "python/bindings.h"
#include "python/result_fields.h"
#include "python/run_arrays.h"
#include "results/batch_limits.h"
#include "results/block_summary.h"
#include "results/default_threads.h"
#include "results/ordered_runs.h"
#include "results/pattern_names.h"
#include "results/run_record.h"
#include "results/summary_file_format.h"
#include "run/run_ending.h"
#include "run/run_recorder.h"

namespace py = pybind11;

namespace kelvane::python {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The networks kept into `activations`, (blocks + 1) x units, and `weights`,
// (blocks + 1) x units x units, where not null: row 0 the accepted network,
// row b the state after block b, so that row b goes with score b. Rows never
// reached keep what they held.
void CopyNetworks(const RunOutcome& outcome, int units, double* activations, double* weights) {
    const auto n = static_cast<std::size_t>(units);
    for (std::size_t row = 0; row < outcome.networks.size(); ++row) {
        const NetworkSnapshot& network = outcome.networks[row];
        if (activations != nullptr)
            std::copy_n(network.activation.begin(), n, activations + row * n);
        if (weights != nullptr) {
            double* block = weights + row * n * n;
            for (std::size_t i = 0; i < n; ++i)
                std::copy_n(network.weights[i].begin(), n, block + i * n);
        }
    }
}

RunResultFields Run(std::uint32_t seed, const Experiment& experiment, bool activations,
                    bool weights, bool networks) {
    const RunParameters& params = experiment.parameters;
    const py::ssize_t blocks = params.schedule.blocks;
    const py::ssize_t units = params.model.units;
    py::object activationArray = py::none();
    py::object weightArray = py::none();
    double* activationData = nullptr;
    double* weightData = nullptr;
    if (activations) {
        auto array = NaNArray({blocks + 1, units});
        activationData = array.mutable_data();
        activationArray = std::move(array);
    }
    if (weights) {
        auto array = NaNArray({blocks + 1, units, units});
        weightData = array.mutable_data();
        weightArray = std::move(array);
    }
    RunOutcome outcome;
    // Every block's network as a network file keeps it, when asked for.
    std::vector<SavedNetwork> kept;
    {
        py::gil_scoped_release computing;
        const KeptNetworks arrays = weights       ? KeptNetworks::activationsAndWeights
                                    : activations ? KeptNetworks::activations
                                                  : KeptNetworks::none;
        RunState state;
        RandomSource random;
        if (networks) {
            NetworkKeeper keeper(
                outcome, seed, params.schedule.blocks, state, random, ExperimentToToml(experiment),
                KELVANE_VERSION, [](int /*block*/) { return true; },
                [&kept](SavedNetwork&& network) { kept.push_back(std::move(network)); }, arrays);
            RunToEnd(state, params, random, seed, keeper);
        } else {
            RunRecorder recorder(outcome, seed, params.schedule.blocks, arrays);
            RunToEnd(state, params, random, seed, recorder);
        }
        CopyNetworks(outcome, params.model.units, activationData, weightData);
    }
    RunResultFields fields = ScoredFields(outcome, experiment);
    fields.activations = std::move(activationArray);
    fields.weights = std::move(weightArray);
    if (networks) {
        py::list list;
        for (SavedNetwork& network : kept)
            list.append(py::cast(std::move(network)));
        fields.networks = std::move(list);
    }
    return fields;
}

// Checks for Ctrl+C (and any other signal Python handles) at most every tenth
// of a second: each check takes the GIL, which a busy Python thread may hold
// for its whole switch interval.
class SignalWatch {
public:
    // False once a signal handler raised; its exception is then pending.
    bool keepGoing() {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastCheck_ < std::chrono::milliseconds(100))
            return true;
        lastCheck_ = now;
        py::gil_scoped_acquire python;
        raised_ = PyErr_CheckSignals() != 0;
        return !raised_;
    }
    bool raised() const { return raised_; }

private:
    std::chrono::steady_clock::time_point lastCheck_ = std::chrono::steady_clock::now();
    bool raised_ = false;
};

// The summary's columns as arrays, named and typed as its file defines them.
py::dict SummaryArrays(const BlockSummary& summary) {
    const std::vector<BlockStatistics> rows = summary.rows();
    const auto count = static_cast<py::ssize_t>(rows.size());
    py::dict columns;
    for (const SummaryFileColumn& column : SummaryFileColumns(summary.patterns() > 1)) {
        const auto fill = [&](auto array) {
            for (py::ssize_t i = 0; i < count; ++i) {
                const std::optional<double> value = column.value(rows[static_cast<std::size_t>(i)]);
                using Element = typename decltype(array)::value_type;
                // Only doubles have a value for "none": whole numbers and flags always have one.
                if constexpr (std::is_same_v<Element, double>)
                    array.mutable_at(i) = value.value_or(kNaN);
                else
                    array.mutable_at(i) = static_cast<Element>(value.value_or(0.0));
            }
            columns[py::str(std::string(column.name))] = array;
        };
        switch (column.kind) {
        case SummaryValueKind::Integer: fill(py::array_t<std::int64_t>(count)); break;
        case SummaryValueKind::Flag: fill(py::array_t<bool>(count)); break;
        case SummaryValueKind::Real: fill(py::array_t<double>(count)); break;
        case SummaryValueKind::Name: {
            py::list names;
            for (const BlockStatistics& row : rows)
                names.append(row.pattern);
            columns[py::str(std::string(column.name))] =
                py::module_::import("numpy").attr("array")(names);
            break;
        }
        }
    }
    return columns;
}

BatchResultFields Batch(std::uint32_t firstSeed, std::uint64_t runs, const Experiment& experiment,
                        unsigned threads) {
    BatchPlan plan;
    plan.runs = runs;
    plan.firstSeed = firstSeed;
    plan.threads = threads;
    plan.parameters = experiment.parameters;
    const auto rows = static_cast<py::ssize_t>(runs);
    const py::ssize_t columns = plan.parameters.schedule.blocks + 1;
    const py::ssize_t patterns = plan.parameters.model.patternCount();
    BatchResultFields fields;
    fields.scores = NaNArray({rows, columns});
    fields.patternScores = NaNArray({rows, columns, patterns});
    fields.seeds = py::array_t<std::uint32_t>(rows);
    fields.attempts = py::array_t<std::int64_t>(rows);
    double* scoreData = fields.scores.mutable_data();
    double* patternData = fields.patternScores.mutable_data();
    std::uint32_t* seedData = fields.seeds.mutable_data();
    std::int64_t* attemptData = fields.attempts.mutable_data();
    std::vector<RunRecord> stopped;
    BlockSummary summary(plan.parameters.schedule, PatternNames(plan.parameters.model));
    SignalWatch signals;
    {
        py::gil_scoped_release computing;
        RunInOrder(
            plan,
            [&](const RunRecord& record) {
                const auto k = static_cast<py::ssize_t>(record.run - 1);
                CopyScores(record, scoreData + k * columns, patternData + k * columns * patterns);
                seedData[k] = record.seed;
                attemptData[k] = record.attempts;
                if (!record.completed())
                    stopped.push_back(record);
                summary.add(record);
            },
            [&] { return signals.keepGoing(); });
    }
    if (signals.raised())
        throw py::error_already_set();
    fields.faults = py::list(rows);
    for (py::ssize_t k = 0; k < rows; ++k)
        fields.faults[static_cast<std::size_t>(k)] = py::none();
    for (const RunRecord& record : stopped)
        fields.faults[record.run - 1] = FaultOf(record);
    fields.summary = SummaryArrays(summary);
    fields.patterns = PatternNameList(experiment);
    return fields;
}

}  // namespace

void BindRuns(py::module_& m) {
    m.def("_run", &Run, py::arg("seed"), py::arg("experiment"), py::arg("activations"),
          py::arg("weights"), py::arg("networks"),
          "One run's values, named as RunResult's fields.");
    m.def("_batch", &Batch, py::arg("first_seed"), py::arg("runs"), py::arg("experiment"),
          py::arg("threads"),
          "Runs in order on threads: their values, named as BatchResult's fields.");
    m.def("default_threads", &DefaultBatchThreads,
          "The threads a batch uses when none are asked for: one per core this process may "
          "run on, as kelvane-batch.");
    m.def(
        "student_t_975",
        [](std::uint64_t degreesOfFreedom) {
            if (degreesOfFreedom == 0)
                throw py::value_error("degrees_of_freedom must be at least 1; found 0");
            return StudentT975(degreesOfFreedom);
        },
        py::arg("degrees_of_freedom"),
        "t(0.975, df): the quantile of Student's t distribution that kelvane-batch's 95% "
        "intervals use, mean -/+ t * sem.");
    // The bounds kelvane-batch puts on --runs and --threads.
    m.attr("_MAX_RUNS") = kMaxRuns;
    m.attr("_MAX_THREADS") = kMaxThreads;
}

}  // namespace kelvane::python
