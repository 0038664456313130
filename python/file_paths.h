#pragma once
// File paths from Python are taken as open() takes them: a str or any
// os.PathLike (pybind11's std::filesystem::path caster), and a file that cannot
// be opened at all raises the OSError open() raises for it (FileNotFoundError,
// IsADirectoryError, PermissionError, ...), with the path in the message. What
// is wrong inside a file that opens stays a ValueError with the tools' message.

#include <filesystem>
#include <string>

namespace kelvane::python {

// Raises as open(path) would when there is no file to read at `path`: nothing
// there, or a folder.
void RequireReadableFile(const std::filesystem::path& path);

// Raises as open(path, "w") would when no file can be written at `path`: its
// folder missing, not a folder or not writable, or a folder in its place.
void RequireWritablePlace(const std::filesystem::path& path);

// Raises OSError("PATH: PROBLEM") for a write that failed once begun.
[[noreturn]] void RaiseWriteFailure(const std::filesystem::path& path, const std::string& problem);

// Raises the OSError of `error` (an errno value) for `path`, as open() does.
[[noreturn]] void RaiseFileError(int error, const std::filesystem::path& path);

}  // namespace kelvane::python
