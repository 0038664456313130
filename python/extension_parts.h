#pragma once
// The parts of the package that bring large libraries are extensions of their
// own beside kelvane._kelvane, imported on their first call, so that `import
// kelvane` and every run load neither HDF5 (with curl, Kerberos and TLS behind
// it) nor NLopt. The classes they take and return (Network, Experiment) are
// registered by kelvane._kelvane alone; pybind11 shares them with the parts,
// which are built with the same compiler and pybind11.

#include <pybind11/pybind11.h>

namespace kelvane::python {

// Network files (HDF5): _read_network_file(path), _write_network_file(network, path).
inline constexpr const char* kNetworkFilesPart = "kelvane._network_files";
// The fit (NLopt): _fit(...), as kelvane.fit calls it.
inline constexpr const char* kFitPart = "kelvane._fit_engine";

// The part, imported on the first call and taken from sys.modules after.
inline pybind11::module_ ImportPart(const char* name) { return pybind11::module_::import(name); }

}  // namespace kelvane::python
