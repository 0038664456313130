#include "python/file_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace kelvane::python {

namespace {

// The name as os.fsdecode gives it, so that a name that is not UTF-8 still
// shows, escaped, rather than failing to decode.
py::object NameOf(const std::filesystem::path& path) {
    auto name = py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefault(path.c_str()));
    if (!name)
        throw py::error_already_set();
    return name;
}

}  // namespace

void RaiseFileError(int error, const std::filesystem::path& path) {
    const py::object name = NameOf(path);
    // OSError picks its subclass by errno: ENOENT gives FileNotFoundError.
    errno = error;
    PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, name.ptr());
    throw py::error_already_set();
}

void RaiseWriteFailure(const std::filesystem::path& path, const std::string& problem) {
    const py::object name = NameOf(path);
    PyErr_Format(PyExc_OSError, "%U: %s", name.ptr(), problem.c_str());
    throw py::error_already_set();
}

void RequireReadableFile(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        RaiseFileError(errno, path);
    if (S_ISDIR(status.st_mode))
        RaiseFileError(EISDIR, path);
}

void RequireWritablePlace(const std::filesystem::path& path) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        RaiseFileError(errno, path);
    if (!S_ISDIR(status.st_mode))
        RaiseFileError(ENOTDIR, path);
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        RaiseFileError(EISDIR, path);
    // The file is written under a temporary name in its folder, so the folder
    // must take a new file even where the file itself may be written over.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        RaiseFileError(errno, path);
}

}  // namespace kelvane::python
