#pragma once
// CSV as every file of results writes and reads it: fields separated by commas,
// a field quoted when it holds a comma, a quote or a line break, a quote inside
// a quoted field doubled.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// Appends one field, quoted when it must be.
void AppendCsvField(std::string& out, std::string_view field);

// The fields of one line (without its line break); nothing when a quoted field
// is left open.
std::optional<std::vector<std::string>> SplitCsv(const std::string& line);

}  // namespace kelvane
