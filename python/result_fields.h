#pragma once
// What the engine's calls hand the package: records whose read-only fields are
// named as the fields of the result they fill (kelvane.RunResult, BatchResult,
// Replay). The package takes every field by its name, listed in the record's
// `_fields` as a named tuple lists them, so a new field of a result is a member
// here and its line in BindResultFields (bindings.h), and no call or unpacking changes.
//
// The members are Python objects: a record is made and filled with the GIL
// held, after the engine computed without it.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace kelvane::python {

// One run (kelvane.run, kelvane.resume): _RunResultFields.
struct RunResultFields {
    // (blocks + 1): the first pattern's score of every block, NaN where none.
    pybind11::array_t<double> scores;
    int attempts = 0;
    // None, or (kind, block).
    pybind11::object fault = pybind11::none();
    // units: NaN when no network was accepted.
    pybind11::array_t<double> target;
    // (blocks + 1) x units and (blocks + 1) x units x units, or None unless asked for.
    pybind11::object activations = pybind11::none();
    pybind11::object weights = pybind11::none();
    // (blocks + 1) x patterns.
    pybind11::array_t<double> patternScores;
    pybind11::list patterns;
    // Every block's Network, or None unless asked for.
    pybind11::object networks = pybind11::none();
    // The Network as the run ended, or None when not kept or after a fault.
    pybind11::object network = pybind11::none();
};

// Many runs (kelvane.batch): _BatchResultFields.
struct BatchResultFields {
    pybind11::array_t<double> scores;
    pybind11::array_t<std::uint32_t> seeds;
    pybind11::array_t<std::int64_t> attempts;
    // None or (kind, block) per run.
    pybind11::list faults;
    pybind11::dict summary;
    pybind11::array_t<double> patternScores;
    pybind11::list patterns;
};

// One presentation replayed (kelvane.replay): _ReplayFields. When the run
// never reached it, fault is (kind, block) and the rest None.
struct ReplayFields {
    pybind11::object input = pybind11::none();
    pybind11::object activations = pybind11::none();
    // The shown pattern's name, or None for a random input.
    pybind11::object pattern = pybind11::none();
    pybind11::object fault = pybind11::none();
};

}  // namespace kelvane::python
