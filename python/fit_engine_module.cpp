// kelvane._fit_engine: the engine's call behind kelvane.fit, the only part of
// the package that needs NLopt, imported on the first fit. The same data
// reading, objective and search as `kelvane-batch fit`, so a fit gives the
// same bits in both. The search computes without the GIL and looks for Ctrl+C
// a few times a second. The experiments it takes and returns are
// kelvane.Experiment, registered by kelvane._kelvane.

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "fit/fit_bootstrap.h"
#include "fit/fit_engine.h"
#include "fit/fit_input_error.h"
#include "fit/fit_outputs.h"

namespace py = pybind11;

namespace kelvane::python {

namespace {

py::tuple Fit(const std::string& csv, const std::string& name,
              const std::vector<std::string>& freeTexts, const Experiment& experiment,
              std::uint64_t runs, std::uint32_t seed, unsigned threads, const std::string& link,
              const std::string& method, int maxEvaluations, int bootstrap) {
    FitSettings settings;
    for (const std::string& text : freeTexts)
        settings.problem.free.push_back(ParseFreeParameter(text, experiment));
    settings.problem.data = ParseObservedData(csv, name, experiment, settings.problem.free);
    settings.problem.link = link == "linear" ? FitLink::Linear : FitLink::None;
    settings.problem.runs = runs;
    settings.problem.seed = seed;
    settings.problem.threads = threads;
    settings.method = ParseFitMethod(method);
    settings.maxEvaluations = maxEvaluations;
    FitResult result;
    BootstrapResult refits;
    bool interrupted = false;
    {
        py::gil_scoped_release release;
        const FitKeepGoing keepGoing = [&] {
            py::gil_scoped_acquire acquire;
            interrupted = PyErr_CheckSignals() != 0;
            return !interrupted;
        };
        try {
            result = RunFit(settings, {}, keepGoing);
            // The tool's bootstrap, with the same settings: the same refits.
            if (bootstrap > 0)
                refits = BootstrapFit(settings, result, bootstrap, keepGoing);
        } catch (const FitStopped&) {
            interrupted = true;
        }
    }
    if (interrupted)
        throw py::error_already_set();
    const auto rows = static_cast<py::ssize_t>(result.trace.size());
    const auto columns = static_cast<py::ssize_t>(settings.problem.free.size());
    py::array_t<std::int64_t> evaluation(rows);
    py::array_t<double> values({rows, columns});
    py::array_t<double> objective(rows);
    py::array_t<double> a(rows);
    py::array_t<double> b(rows);
    py::array_t<std::int64_t> repeatOf(rows);
    py::list stage;
    for (py::ssize_t r = 0; r < rows; ++r) {
        const TraceRow& row = result.trace[static_cast<std::size_t>(r)];
        evaluation.mutable_at(r) = row.evaluation;
        for (py::ssize_t c = 0; c < columns; ++c)
            values.mutable_at(r, c) = row.values[static_cast<std::size_t>(c)];
        objective.mutable_at(r) = row.objective;
        a.mutable_at(r) = row.a;
        b.mutable_at(r) = row.b;
        repeatOf.mutable_at(r) = row.repeatOf;
        stage.append(std::string(row.stage));
    }
    // replicates x free keys, and free keys x (low, high).
    const auto replicates = static_cast<py::ssize_t>(refits.replicates.size());
    py::array_t<double> refitValues({replicates, columns});
    for (py::ssize_t k = 0; k < replicates; ++k)
        for (py::ssize_t c = 0; c < columns; ++c)
            refitValues.mutable_at(k, c) =
                refits.replicates[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)];
    const auto intervalRows = static_cast<py::ssize_t>(refits.intervals.size());
    py::array_t<double> intervals({intervalRows, py::ssize_t{2}});
    for (py::ssize_t c = 0; c < intervalRows; ++c) {
        intervals.mutable_at(c, 0) = refits.intervals[static_cast<std::size_t>(c)].low;
        intervals.mutable_at(c, 1) = refits.intervals[static_cast<std::size_t>(c)].high;
    }
    const FitEvaluation& best = result.bestEvaluation;
    return py::make_tuple(FittedExperiment(experiment, settings.problem, result), best.objective,
                          best.a, best.b, evaluation, stage, values, objective, a, b, repeatOf,
                          refitValues, intervals);
}

}  // namespace

}  // namespace kelvane::python

PYBIND11_MODULE(_fit_engine, m) {
    m.doc() = "The fit (NLopt) for the kelvane package; use it through kelvane.fit.";
    // Bad data or ranges are a ValueError with the batch tool's message.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const kelvane::FitInputError& problem) {
            PyErr_SetString(PyExc_ValueError, problem.what());
        }
    });
    m.def("_fit", &kelvane::python::Fit, py::arg("csv"), py::arg("name"), py::arg("free"),
          py::arg("experiment"), py::arg("runs"), py::arg("seed"), py::arg("threads"),
          py::arg("link"), py::arg("method"), py::arg("max_evaluations"), py::arg("bootstrap"));
}
