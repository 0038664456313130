#pragma once
// Whether a file's bytes are text at all, before a parser reads them: a binary
// file gets one plain message instead of a parser's confusion at its first byte.

#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

// Empty when `bytes` are UTF-8 text without NUL bytes; otherwise the problem,
// with its line and column (1-based), for example
// "is a binary file, not text (a NUL byte at 1:17)".
std::optional<std::string> NotTextProblem(std::string_view bytes);

// Whether `bytes` are well-formed UTF-8 (NUL bytes allowed): what a TOML
// string may hold, so that a value given on the command line can be written
// to a file that reads back.
bool IsUtf8(std::string_view bytes);

}  // namespace kelvane
