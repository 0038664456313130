#pragma once
// The parts of the extension module, each adding its classes and functions.

#include <pybind11/pybind11.h>

namespace kelvane::python {

// The records the engine's calls return, their fields named as the results'.
void BindResultFields(pybind11::module_& m);

// Experiment and its sections, and the parameter table.
void BindExperiment(pybind11::module_& m);

// _run, _batch and default_threads, which kelvane.run and kelvane.batch wrap.
void BindRuns(pybind11::module_& m);

// kelvane.Network, load_network and the runs from a network (network files).
void BindNetworks(pybind11::module_& m);

// _replay, which kelvane.replay wraps.
void BindReplay(pybind11::module_& m);

}  // namespace kelvane::python
