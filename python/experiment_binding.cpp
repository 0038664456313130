// kelvane.Experiment: an experiment as an immutable Python value. Every key of
// the parameter table reads as an attribute (experiment.learning.rate, or
// experiment.learning_rate) and by its dotted name (experiment["learning.rate"]);
// a changed copy comes from with_values, and setting an attribute says so. A
// value of the wrong type raises TypeError, a value out of range ValueError,
// both with the messages of the experiment file and --set.

#include <filesystem>

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/parameter_values.h"
#include "experiment/positional_keys.h"
#include "python/bindings.h"
#include "python/file_paths.h"
#include "python/parameter_conversion.h"
#include "results/pattern_names.h"

namespace py = pybind11;

namespace kelvane::python {

namespace {

// One section of an experiment, for experiment.learning.rate.
struct ExperimentSection {
    // A copy, not a reference, so a section held in Python stays valid after the experiment it
    // came from is gone.
    Experiment experiment;
    std::string section;
};

// Joins "learning" and "rate" into "learning.rate", the spelling that FindParameter looks up.
std::string SectionKey(const ExperimentSection& section, std::string_view name) {
    return section.section + "." + std::string(name);
}

// The keys' own names within a section ("rate" in "learning").
std::vector<std::string> SectionNames(std::string_view section) {
    // The names come in the parameter table's order, so dir(), repr() and the error for a wrong
    // key all list them alike.
    std::vector<std::string> names;
    for (const ParameterInfo& info : ExperimentParameters())
        if (info.section() == section)
            names.emplace_back(info.name());
    return names;
}

// The keyword spelling of a dotted key, as with_values and repr take it.
std::string KeywordName(std::string_view key) {
    std::string name(key);
    // Turns "schedule.target_blocks" into "schedule_target_blocks". The result no longer shows
    // which underscore was the dot, so the way back goes through DottedKey and not through a plain
    // replacement.
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

// Positional keys ("phase.3.blocks", "pattern.2.blanked") take whole numbers,
// and text for names and sets of units, as --set does.
void SetPositionalFromPython(Experiment& experiment, std::string_view key,
                             const py::handle& value) {
    // Every accepted value becomes text first, so SetPositionalKey applies the same checks
    // whichever type Python passed.
    std::string text;
    if (py::isinstance<py::str>(value))
        text = value.cast<std::string>();
    else if (py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value))
        text = py::str(value).cast<std::string>();
    else
        throw py::type_error(std::string(key) +
                             " takes an int, or a str for a name or units; found " +
                             py::repr(value).cast<std::string>());
    SetPositionalKey(experiment, key, text);
}

// A positional key's value: text for names and sets of units, else a whole number.
py::object PositionalToPython(const Experiment& experiment, std::string_view key) {
    const std::string text = PositionalKeyText(experiment, key);
    // The part after the last dot decides the type: "pattern.2.blanked" gives "blanked" and so a
    // str, "phase.3.blocks" gives "blocks" and so an int. A key without a dot is taken whole,
    // since npos + 1 is 0.
    const std::string_view name = key.substr(key.rfind('.') + 1);
    if (name == "name" || name == "blanked")
        return py::str(text);
    return py::int_(std::stoll(text));
}

void SetFromPython(Experiment& experiment, std::string_view name, const py::handle& value) {
    // Positional keys are sorted out first because they carry a row number and are handled apart
    // from the parameter table searched below.
    if (IsPositionalKey(name)) {
        SetPositionalFromPython(experiment, name, value);
        return;
    }
    // DottedKey takes either spelling and throws ExperimentError for a name that is no key, which
    // RefuseChange relies on too. That is why FindParameter's result is dereferenced here without
    // a null test.
    const std::string key = DottedKey(name);
    SetParameterValue(experiment, key, ToParameterValue(*FindParameter(key), value));
}

// The values of a mapping, then the keyword arguments, then the checks across
// keys, so that keys which bound each other can change together.
Experiment WithValues(const Experiment& base, const py::object& values,
                      const py::kwargs& keywords) {
    // All changes go into this copy. When a value is refused, the exception drops the copy and the
    // base stays as it was.
    Experiment experiment = base;
    if (!values.is_none()) {
        // Experiment("abac.toml") is a natural first guess at reading a file.
        if (py::isinstance<py::str>(values) || py::hasattr(values, "__fspath__")) {
            // os.fspath turns a Path into its plain string and repr puts quotes round it, so the
            // message shows a call to load() that can be pasted as it stands.
            const std::string path =
                py::repr(py::module_::import("os").attr("fspath")(values)).cast<std::string>();
            throw py::type_error(
                "an experiment's values are a mapping of keys to values, or "
                "keyword arguments; to read the experiment file " +
                path + ", use kelvane.Experiment.load(" + path + ")");
        }
        // Being a dict is not required: keys() and item access are enough, and an Experiment has
        // both.
        if (!py::isinstance<py::dict>(values) && !py::hasattr(values, "keys"))
            throw py::type_error(
                "with_values takes a mapping of keys to values, as in "
                "{\"learning.rate\": 0.03}, or keyword arguments");
        // Keys are set in the mapping's own order, so when two spellings of one key are present
        // the later one holds.
        for (const py::handle key : values.attr("keys")()) {
            if (!py::isinstance<py::str>(key))
                throw py::type_error("experiment keys are strings; found " +
                                     py::repr(key).cast<std::string>());
            SetFromPython(experiment, key.cast<std::string>(), values[key]);
        }
    }
    // Keywords are set after the mapping and so win over it: {"learning.rate": 0.02} together with
    // learning_rate=0.03 gives 0.03.
    for (const auto& [key, value] : keywords)
        SetFromPython(experiment, key.cast<std::string>(), value);
    ValidateExperiment(experiment, "");
    return experiment;
}

Experiment Load(const std::filesystem::path& file) {
    // This check comes first so that an unreadable path is reported as a file error before the
    // parser sees it.
    RequireReadableFile(file);
    return LoadExperiment(file);
}

// Python calls __getattr__ only after the normal lookup has failed, so methods and properties such
// as keys or patterns come before this. A section's name gives an object for the next step, as in
// e.learning.rate; other names are tried as keys in either spelling.
py::object Attribute(const Experiment& experiment, const std::string& name) {
    if (IsParameterSection(name))
        return py::cast(ExperimentSection{experiment, name});
    try {
        return ToPython(GetParameter(experiment, DottedKey(name)));
    } catch (const ExperimentError&) {
        // It has to be AttributeError: hasattr(), getattr() with a default and the copy and pickle
        // modules probe for names and take only that error as "not there".
        throw py::attribute_error("'Experiment' has no attribute or key '" + name + "'");
    }
}

// Experiments are values, as a number is: `e.learning_rate = 0.03` cannot
// change one, and says what does.
[[noreturn]] void RefuseChange(const std::string& name) {
    std::string example = "learning_rate=0.03";
    try {
        // The advice is fitted to the key tried: setting learning_rate or deleting learning.rate
        // both suggest with_values(learning_rate=...).
        example = KeywordName(DottedKey(name)) + "=...";
    } catch (const ExperimentError&) {
        // Not a key: the example stays a general one.
    }
    throw py::attribute_error("kelvane.Experiment is immutable (experiments are values): '" + name +
                              "' cannot be set; e.with_values(" + example +
                              ") returns a changed copy");
}

// Python's repr escapes quotes and line breaks, so a name that contains them still stays on one
// line.
std::string Quoted(const std::string& text) { return py::repr(py::str(text)).cast<std::string>(); }

// "20 ('A1', 'A2', 'A3', 'A4', 'A5', ..., 'list AC')": the count, and the
// items, the middle ones left out of a long list so that the repr stays a line.
std::string ItemList(const std::vector<std::string>& items) {
    constexpr std::size_t kShown = 6;
    std::string text = std::to_string(items.size()) + " (";
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Up to 7 items are shown in full, since leaving out a single one would save nothing. With
        // 20, the loop prints indexes 0 to 4, and at 5 it writes the dots and jumps to 19, which
        // prints as the last item and ends the loop.
        if (items.size() > kShown + 1 && i == kShown - 1) {
            text += "..., ";
            i = items.size() - 1;
        }
        text += items[i] + (i + 1 < items.size() ? ", " : "");
    }
    return text + ")";
}

// The tables, which no keyword sets: segments, patterns and phases by count
// and name (a phase with its blocks), and the patterns the preparation tests
// where they are given.
std::string TablesRepr(const Experiment& experiment) {
    const ModelParameters& model = experiment.parameters.model;
    const ScheduleParameters& schedule = experiment.parameters.schedule;
    // Each table that has entries adds one part, and the items list is cleared and used again
    // between tables. With no tables at all the result is empty, which Repr tests for.
    std::vector<std::string> parts;
    std::vector<std::string> items;
    items.reserve(model.segments.size());
    for (const SegmentDefinition& segment : model.segments)
        items.push_back(Quoted(segment.name));
    if (!items.empty())
        parts.push_back("segments=" + ItemList(items));
    items.clear();
    for (const PatternDefinition& pattern : model.patterns)
        items.push_back(Quoted(pattern.name));
    if (!items.empty())
        parts.push_back("patterns=" + ItemList(items));
    items.clear();
    for (const SchedulePhase& phase : schedule.phases) {
        const std::string blocks =
            std::to_string(phase.blocks) + (phase.blocks == 1 ? " block" : " blocks");
        // A phase named "study" with 5 blocks reads 'study': 5 blocks; one without a name shows
        // only its blocks.
        items.push_back(phase.name.empty() ? blocks : Quoted(phase.name) + ": " + blocks);
    }
    if (!items.empty())
        parts.push_back("phases=" + ItemList(items));
    items.clear();
    // The preparation patterns are stored as indexes from 0 into the list that PatternNames
    // returns, so that list is needed here and not the declared tables alone.
    const std::vector<std::string> names = PatternNames(model);
    for (const int pattern : schedule.preparationPatterns)
        items.push_back(Quoted(names[static_cast<std::size_t>(pattern)]));
    if (!items.empty())
        parts.push_back("preparation_patterns=" + ItemList(items));
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// The keys written, in the keyword spelling, so that an experiment without
// tables reads back from its repr; then the tables, which only a file holds.
std::string Repr(const Experiment& experiment) {
    // A default experiment to compare against, so that the repr shows only what differs from it.
    const Experiment defaults;
    std::string text = "kelvane.Experiment(";
    bool first = true;
    for (const ParameterInfo& info : ExperimentParameters()) {
        // A key left unwritten holds its default, or a value that follows the keys
        // shown, which recreate it.
        const ParameterValue value = info.get(experiment);
        // Both conditions must hold for a key to be shown: its value differs from the default and
        // it was written. A key written with its default value is therefore left out as well.
        if (value == info.get(defaults) || !experiment.writtenKeys.contains(info.key))
            continue;
        text += first ? "" : ", ";
        text += KeywordName(info.key) + "=" + py::repr(ToPython(value)).cast<std::string>();
        first = false;
    }
    // The comma depends on whether any key was shown before, so an experiment with tables alone
    // does not open with one.
    if (const std::string tables = TablesRepr(experiment); !tables.empty())
        text += (first ? "" : ", ") + tables;
    return text + ")";
}

// The declared [[segment]], [[pattern]] and [[phase]] tables as lists of
// dicts, each pattern and phase naming what it uses.
py::list Segments(const Experiment& experiment) {
    // The list is built anew on each read, so changing it in Python leaves the experiment as it
    // is. Patterns and Phases work the same way.
    py::list segments;
    for (const SegmentDefinition& segment : experiment.parameters.model.segments) {
        py::dict entry;
        entry["name"] = segment.name;
        entry["units"] = segment.units;
        segments.append(entry);
    }
    return segments;
}

py::list Patterns(const Experiment& experiment) {
    const ModelParameters& model = experiment.parameters.model;
    py::list patterns;
    for (const PatternDefinition& pattern : model.patterns) {
        py::dict entry;
        entry["name"] = pattern.name;
        py::list parts;
        // Parts are stored as indexes into the segments and given out as names, so a reader need
        // not count tables.
        for (const int part : pattern.parts)
            parts.append(model.segments[static_cast<std::size_t>(part)].name);
        entry["parts"] = parts;
        // Values that were not given read as None, not as an empty list. None is wrapped in
        // py::object because both branches of the conditional need one type, and py::cast returns
        // that one.
        entry["values"] =
            pattern.values.empty() ? py::object(py::none()) : py::cast(pattern.values);
        entry["blanked"] = pattern.blanked.empty() ? py::object(py::none())
                                                   : py::cast(FormatUnitSet(pattern.blanked));
        patterns.append(entry);
    }
    return patterns;
}

py::list Phases(const Experiment& experiment) {
    const ScheduleParameters& schedule = experiment.parameters.schedule;
    // Phases refer to patterns by index. PatternNames resolves them, the same function that names
    // several patterns in a saved network.
    const std::vector<std::string> names = PatternNames(experiment.parameters.model);
    py::list phases;
    for (const SchedulePhase& phase : schedule.phases) {
        py::dict entry;
        entry["name"] = phase.name;
        entry["blocks"] = phase.blocks;
        entry["presentations"] = schedule.presentationsOf(phase);
        py::list show;
        for (const int pattern : phase.show)
            show.append(names[static_cast<std::size_t>(pattern)]);
        entry["show"] = show;
        entry["times"] = phase.times;
        phases.append(entry);
    }
    return phases;
}

// Names and parameters decide what an experiment runs; where a target pattern
// was read from does not.
bool SameExperiment(const Experiment& a, const Experiment& b) {
    // The written keys are left out of the comparison too, so an experiment that spells out a
    // default can equal one that leaves it unsaid.
    return a.name == b.name && a.parameters == b.parameters;
}

constexpr const char* kExperimentDoc = R"(An experiment: the model's and the schedule's parameters.

Experiment() is the default experiment (experiments/repeated-exposure.toml);
Experiment(values, **keywords) is the default with some keys changed, as
with_values takes them. An Experiment never changes: with_values returns a
changed copy.

Every key reads as an attribute, by its section (e.learning.rate) or in the
keyword spelling (e.learning_rate), and by its dotted name
(e["learning.rate"]). keys() lists the dotted names, to_dict() gives them with
their values, kelvane.PARAMETERS tells each key's default, range and meaning.

A value of the wrong type raises TypeError, a value out of range ValueError,
both with the message kelvane-batch gives for them.

repr() gives the keys written and the tables an experiment file declares
(segments, patterns and phases, counted and named); str(), and so print(),
gives the whole experiment as TOML.)";

}  // namespace

// Both classes are read-only from Python, as their __setattr__ and __delattr__ only raise. New
// experiments come from WithValues or from the experiment parser, which load, from_toml and
// unpickling use, so a new way in should go through one of these to keep the checks.
void BindExperiment(py::module_& m) {
    py::class_<ExperimentSection>(m, "ExperimentSection",
                                  "The keys of one section of an experiment, as attributes.")
        .def("__getattr__",
             [](const ExperimentSection& s, const std::string& name) {
                 // FindParameter gives null for an unknown key. Testing for that here lets the
                 // message list the section's real names, so that a slip such as e.learning.rat
                 // shows what was meant.
                 const ParameterInfo* info = FindParameter(SectionKey(s, name));
                 if (info == nullptr)
                     throw py::attribute_error(
                         "section '" + s.section + "' has no key '" + name + "'; it has: " +
                         py::repr(py::cast(SectionNames(s.section))).cast<std::string>());
                 return ToPython(info->get(s.experiment));
             })
        .def("__dir__", [](const ExperimentSection& s) { return SectionNames(s.section); })
        .def("__setattr__", [](const ExperimentSection& s, const std::string& name,
                               const py::object&) { RefuseChange(SectionKey(s, name)); })
        .def("__delattr__", [](const ExperimentSection& s,
                               const std::string& name) { RefuseChange(SectionKey(s, name)); })
        .def("__repr__", [](const ExperimentSection& s) {
            // Gives text such as learning(rate=0.03, ...). Unlike the experiment's own repr, it
            // shows every key of the section, those at their defaults too.
            std::string text = s.section + "(";
            bool first = true;
            for (const std::string& name : SectionNames(s.section)) {
                text += first ? "" : ", ";
                // The names come from the parameter table itself, so the lookup finds each of them
                // and its result is used without a null test.
                text += name + "=" +
                        py::repr(ToPython(FindParameter(SectionKey(s, name))->get(s.experiment)))
                            .cast<std::string>();
                first = false;
            }
            return text + ")";
        });

    py::class_<Experiment>(m, "Experiment", kExperimentDoc)
        .def(py::init([](const py::object& values, const py::kwargs& keywords) {
                 // The constructor is with_values applied to a default experiment, so both accept
                 // the same arguments and refuse the same mistakes.
                 return WithValues(Experiment{}, values, keywords);
             }),
             py::arg("values") = py::none(), py::pos_only())
        .def_static("load", &Load, py::arg("path"),
                    "Reads an experiment file (TOML). A target pattern file it names is read "
                    "relative to the file's folder.\n\n"
                    "Raises FileNotFoundError when there is no such file, ValueError with "
                    "kelvane-batch's message for anything wrong in it.")
        .def_static(
            "from_toml",
            [](const std::string& text) { return ParseExperiment(text, "<toml>", "."); },
            py::arg("text"),
            "Reads an experiment from TOML text; a target pattern file it names is read "
            "relative to the current folder. Raises ValueError.")
        .def("to_toml", &ExperimentToToml,
             "The experiment as TOML with every key, which from_toml (or a file that "
             "Experiment.load and kelvane-batch --experiment read) turns back into the same "
             "experiment.")
        .def("with_values", &WithValues, py::arg("values") = py::none(), py::pos_only(),
             R"(A copy with some keys changed.

Keys are dotted names in a mapping, with_values({"learning.rate": 0.03}), or
keyword arguments with the section's dot as an underscore,
with_values(learning_rate=0.03, schedule_blocks=80). Values are int, float,
str (names, target blocks as "26-30, 56-57", a pattern file's path), or for
target.pattern a sequence of numbers, or None to draw the target afresh.

Each value is checked on its own, then the keys that bound each other
(display.chart_from within schedule.blocks, ...), once all are set. A key
never given whose default depends on another (display.chart_from,
schedule.target_blocks, ...) follows it, as its help in kelvane.PARAMETERS
says; only values given are refused. Raises
TypeError for a value of the wrong type (a str for a number) and ValueError
for one out of range, with kelvane-batch's message.)")
        .def("__getattr__", &Attribute)
        .def("__setattr__", [](const Experiment&, const std::string& name,
                               const py::object&) { RefuseChange(name); })
        .def("__delattr__", [](const Experiment&, const std::string& name) { RefuseChange(name); })
        .def(
            "__getitem__",
            [](const Experiment& e, const std::string& key) {
                // Positional keys are read by their own function and so must be caught before the
                // table lookup, which would report them as unknown.
                if (IsPositionalKey(key)) {
                    try {
                        return PositionalToPython(e, key);
                    } catch (const ExperimentError& error) {
                        // Mapping access signals a missing key by KeyError, so the experiment's
                        // own error is turned into one and keeps its message.
                        throw py::key_error(error.what());
                    }
                }
                // The key is looked up as given, without DottedKey, because brackets take the
                // dotted names. The test comes before GetParameter so that the error is a
                // KeyError.
                if (FindParameter(key) == nullptr)
                    throw py::key_error(UnknownKeyMessage(key));
                return ToPython(GetParameter(e, key));
            },
            py::arg("key"))
        .def("__contains__",
             [](const Experiment& e, const py::object& key) {
                 // The argument is taken as any object so that a key of another type, as in 3 in
                 // e, answers False and does not raise TypeError.
                 if (!py::isinstance<py::str>(key))
                     return false;
                 const std::string text = key.cast<std::string>();
                 if (IsPositionalKey(text)) {
                     try {
                         // The text itself is not used: the call is made to see whether it throws,
                         // which tells whether the experiment has that row and field.
                         PositionalKeyText(e, text);
                         return true;
                     } catch (const ExperimentError&) {
                         return false;
                     }
                 }
                 return FindParameter(text) != nullptr;
             })
        .def_property_readonly("segments", &Segments,
                               "The [[segment]] tables: a dict of name and units each, in "
                               "declaration order. Their keys read and change by position, as "
                               "e[\"segment.1.units\"] and with_values({\"segment.1.units\": 20}).")
        .def_property_readonly("patterns", &Patterns,
                               "The [[pattern]] tables: a dict each of name, parts (segment "
                               "names), values (None unless given) and blanked (None for the "
                               "default units), in declaration order; empty for an experiment "
                               "of the one target of [target]. pattern.N.blanked reads and "
                               "changes by position.")
        .def_property_readonly("phases", &Phases,
                               "The [[phase]] tables: a dict each of name, blocks, "
                               "presentations, show (pattern names) and times, in order; empty "
                               "for the classic schedule. Their keys read and change by "
                               "position, as e[\"phase.3.blocks\"] and "
                               "with_values({\"phase.3.blocks\": 45}).")
        .def("__len__", [](const Experiment&) { return ExperimentParameters().size(); })
        .def("__iter__", [](const Experiment& e) { return py::iter(py::cast(e).attr("keys")()); })
        .def(
            "keys",
            [](const Experiment&) {
                // A new list each time, which __iter__ walks too, so its order is also the order
                // of iteration.
                std::vector<std::string> keys;
                for (const ParameterInfo& info : ExperimentParameters())
                    keys.emplace_back(info.key);
                return keys;
            },
            "The dotted names of every key, in the order of the experiment file.")
        .def(
            "to_dict",
            [](const Experiment& e) {
                // Only the parameter table's keys are collected here. The segment, pattern and
                // phase tables are read through their own properties.
                py::dict values;
                for (const ParameterInfo& info : ExperimentParameters())
                    values[py::str(std::string(info.key))] = ToPython(info.get(e));
                return values;
            },
            "Every dotted key with its value.")
        .def("__dir__",
             [](const py::object& self) {
                 // The base class's __dir__ is called directly, since dir(self) would come back to
                 // this function without end.
                 py::list names =
                     py::module_::import("builtins").attr("object").attr("__dir__")(self);
                 for (const std::string_view section : ParameterSections())
                     names.append(std::string(section));
                 // Only keys outside any section are added by name. A key such as learning.rate is
                 // listed by its section's own __dir__, though e.learning_rate works as well.
                 for (const ParameterInfo& info : ExperimentParameters())
                     if (info.section().empty())
                         names.append(std::string(info.key));
                 return names;
             })
        .def("__eq__",
             [](const Experiment& a, const py::object& b) -> py::object {
                 // NotImplemented lets Python ask the other operand and then fall back on
                 // identity, so comparing with a number gives False and no error. It is a shared
                 // object that Python owns, so it is borrowed, which adds a reference of our own.
                 if (!py::isinstance<Experiment>(b))
                     return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                 return py::bool_(SameExperiment(a, b.cast<const Experiment&>()));
             })
        .def("__hash__", [](const Experiment& e) { return py::hash(py::str(ExperimentToToml(e))); })
        .def("__repr__", &Repr)
        .def("__str__", &ExperimentToToml)
        .def(py::pickle([](const Experiment& e) { return py::make_tuple(ExperimentToToml(e)); },
                        [](const py::tuple& state) {
                            // The pickled state is a tuple of one text, the whole experiment as
                            // TOML. Reading it back through the parser repeats the checks of
                            // from_toml, so a change to what ExperimentToToml writes must stay
                            // readable here.
                            return ParseExperiment(state[0].cast<std::string>(), "<pickle>", ".");
                        }));

    m.def(
        "_parameter_table",
        [] {
            // Indexed by the number of the parameter's type, so the order must match that
            // enumeration, and a type added there needs its name added here at the same place.
            static constexpr const char* kTypeNames[] = {"int", "float", "str", "block list",
                                                         "pattern"};
            py::list rows;
            // Each row's default is read from a newly made Experiment, so the table shows the
            // values that Experiment() really holds and no second list of defaults has to be kept.
            for (const ParameterInfo& info : ExperimentParameters())
                rows.append(py::make_tuple(std::string(info.key),
                                           kTypeNames[static_cast<int>(info.type)],
                                           ToPython(info.get(Experiment{})),
                                           std::string(info.allowed), std::string(info.help)));
            return rows;
        },
        "(key, type, default, allowed, help) of every experiment key.");
}

}  // namespace kelvane::python
