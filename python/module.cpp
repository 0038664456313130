// kelvane._kelvane: the extension under the kelvane package. The package's
// Python part (kelvane/__init__.py) presents it. Network files and the fit are
// extensions of their own (python/extension_parts.h), reached through it.

#include "build_features.h"
#include "experiment/experiment_error.h"
#include "python/bindings.h"
#include "python/extension_parts.h"

namespace py = pybind11;

PYBIND11_MODULE(_kelvane, m) {
    m.doc() = "The run engine of Kelvane; use it through the kelvane package.";
    // A bad experiment value is a ValueError, and one of the wrong type a TypeError,
    // with the message the batch tool gives.
    // pybind11 takes a plain function of an exception_ptr by value.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const kelvane::ParameterTypeError& problem) {
            PyErr_SetString(PyExc_TypeError, problem.what());
        } catch (const kelvane::ExperimentError& problem) {
            PyErr_SetString(PyExc_ValueError, problem.what());
        }
    });
    // The classes belong to the package as its users see it: kelvane.Experiment
    // in help(), in signatures and for pickle.
    const py::object ownName = m.attr("__name__");
    m.attr("__name__") = "kelvane";
    kelvane::python::BindResultFields(m);
    kelvane::python::BindExperiment(m);
    kelvane::python::BindRuns(m);
    // kelvane.fit's call, where the build has fitting: kelvane._fit_engine's,
    // which is imported by the first fit.
    if constexpr (kelvane::kHasFitting)
        m.def("_fit", [](const py::args& arguments) {
            return kelvane::python::ImportPart(kelvane::python::kFitPart).attr("_fit")(*arguments);
        });
    kelvane::python::BindNetworks(m);
    kelvane::python::BindReplay(m);
    m.attr("__name__") = ownName;
    // The project's version, given by the build: the same as kelvane-batch --version.
    m.attr("__version__") = KELVANE_VERSION;
}
