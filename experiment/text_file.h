#pragma once
// Reading a whole text file (an experiment or a target pattern) with a plain
// message for each way it can fail.

#include <filesystem>
#include <string>

namespace kelvane {

// The file's bytes. Throws ExperimentError whose message says what is wrong,
// without the file's name ("cannot be read: No such file or directory", "is a
// directory, not a file", "is a binary file, not text (...)"): the caller places it.
std::string ReadTextFile(const std::filesystem::path& file);

}  // namespace kelvane
