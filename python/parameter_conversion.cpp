#include "python/parameter_conversion.h"

#include <vector>

#include "experiment/experiment_error.h"

namespace py = pybind11;

namespace kelvane::python {

namespace {

std::string RefusalText(const ParameterInfo& info, const std::string& found) {
    return std::string(info.key) + " must be " + std::string(info.allowed) + "; found " + found;
}

// A number beyond what any key takes: the right type, a wrong value.
[[noreturn]] void RefuseValue(const ParameterInfo& info, const py::handle& value) {
    throw ExperimentError(RefusalText(info, py::repr(value).cast<std::string>()));
}

// An object of a type the key never takes (a str for a number, a float for a
// count, a bool, None for anything but the pattern): Python's TypeError, in the
// words the batch tool uses for the same value.
[[noreturn]] void RefuseType(const ParameterInfo& info, const std::string& found) {
    throw py::type_error(RefusalText(info, found));
}

// A Python int or a numpy integer scalar. bool is an int to Python, never a
// count or a size to a person; an array has __index__ too, but is no number.
bool IsInteger(const py::handle& value) {
    return !py::isinstance<py::bool_>(value) && !py::isinstance<py::float_>(value) &&
           py::hasattr(value, "__index__") && !py::hasattr(value, "__len__");
}

// A Python float or a numpy floating scalar (not an array of one number).
bool IsReal(const py::handle& value) {
    return !py::isinstance<py::bool_>(value) && !py::isinstance<py::str>(value) &&
           (py::isinstance<py::float_>(value) ||
            (py::hasattr(value, "__float__") && !py::hasattr(value, "__len__")));
}

std::optional<std::vector<double>> Numbers(const py::handle& value) {
    if (py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value) ||
        (!py::isinstance<py::sequence>(value) && !py::hasattr(value, "__array__")))
        return std::nullopt;
    std::vector<double> numbers;
    for (const py::handle item : py::iter(value)) {
        if (!IsReal(item))
            return std::nullopt;
        numbers.push_back(item.cast<double>());
    }
    return numbers;
}

}  // namespace

std::string DottedKey(std::string_view name) {
    if (FindParameter(name) != nullptr)
        return std::string(name);
    const auto underscore = name.find('_');
    if (underscore != std::string_view::npos && IsParameterSection(name.substr(0, underscore))) {
        std::string dotted(name);
        dotted[underscore] = '.';
        if (FindParameter(dotted) != nullptr)
            return dotted;
    }
    throw ExperimentError(UnknownKeyMessage(name));
}

ParameterValue ToParameterValue(const ParameterInfo& info, const py::handle& value) {
    if (IsInteger(value)) {
        const auto integer = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
        if (!integer)
            throw py::error_already_set();
        int overflow = 0;
        const long long result = PyLong_AsLongLongAndOverflow(integer.ptr(), &overflow);
        if (overflow != 0)
            RefuseValue(info, value);
        return std::int64_t{result};
    }
    if (IsReal(value))
        return value.cast<double>();
    if (py::isinstance<py::str>(value))
        return value.cast<std::string>();
    if (info.type == ParameterType::Pattern) {
        if (value.is_none())
            return std::vector<double>{};
        if (py::hasattr(value, "__fspath__"))
            return py::module_::import("os").attr("fspath")(value).cast<std::string>();
        if (auto numbers = Numbers(value))
            return *std::move(numbers);
    }
    RefuseType(info, py::repr(value).cast<std::string>());
}

py::object ToPython(const ParameterValue& value) {
    struct Convert {
        py::object operator()(std::int64_t v) const { return py::int_(v); }
        py::object operator()(double v) const { return py::float_(v); }
        py::object operator()(const std::string& v) const { return py::str(v); }
        py::object operator()(const std::vector<double>& v) const {
            py::tuple numbers(v.size());
            for (std::size_t i = 0; i < v.size(); ++i)
                numbers[i] = py::float_(v[i]);
            return numbers;
        }
    };
    return std::visit(Convert{}, value);
}

}  // namespace kelvane::python
