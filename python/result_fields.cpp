/*
 * Registers the engine's result records as Python classes. Field pairs a Python name with a
 * pointer to a member, and BindFields expands those pairs twice, once into properties and once
 * into `_fields`, so the two lists cannot differ.
 */
#include "python/result_fields.h"

#include <utility>

#include "python/bindings.h"

namespace py = pybind11;

namespace kelvane::python {

namespace {

// Deduces T for each member, so that one BindFields call can mix arrays, lists and ints.
template <class Record, class T>
std::pair<const char*, T Record::*> Field(const char* name, T Record::*member) {
    return {name, member};
}

// Record as a class named `name` whose fields read by name and cannot be set,
// their names in order in the class's `_fields`.
template <class Record, class... T>
void BindFields(py::module_& m, const char* name, const char* doc,
                const std::pair<const char*, T Record::*>&... fields) {
    // No constructor is bound, so Python code can receive a record but not make one. Read-only
    // stops a field from being rebound; the array or list it holds can still be changed.
    py::class_<Record> record(m, name, doc);
    (record.def_readonly(fields.first, fields.second), ...);
    record.attr("_fields") = py::make_tuple(fields.first...);
}

}  // namespace

// Has to run before a call returns one of these records, because pybind11 cannot convert a type
// that is not registered.
void BindResultFields(py::module_& m) {
    using Run = RunResultFields;
    BindFields<Run>(m, "_RunResultFields", "One run's values, named as RunResult's fields.",
                    Field("scores", &Run::scores), Field("attempts", &Run::attempts),
                    Field("fault", &Run::fault), Field("target", &Run::target),
                    Field("activations", &Run::activations), Field("weights", &Run::weights),
                    Field("pattern_scores", &Run::patternScores), Field("patterns", &Run::patterns),
                    Field("networks", &Run::networks), Field("network", &Run::network));
    using Batch = BatchResultFields;
    BindFields<Batch>(m, "_BatchResultFields", "A batch's values, named as BatchResult's fields.",
                      Field("scores", &Batch::scores), Field("seeds", &Batch::seeds),
                      Field("attempts", &Batch::attempts), Field("faults", &Batch::faults),
                      Field("summary", &Batch::summary),
                      Field("pattern_scores", &Batch::patternScores),
                      Field("patterns", &Batch::patterns));
    using Replay = ReplayFields;
    BindFields<Replay>(m, "_ReplayFields", "A replay's values, named as Replay's fields.",
                       Field("input", &Replay::input), Field("activations", &Replay::activations),
                       Field("pattern", &Replay::pattern), Field("fault", &Replay::fault));
}

}  // namespace kelvane::python
