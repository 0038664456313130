#pragma once
// Numbers and strings as an experiment file and its messages show them: locale
// free, and reals in the shortest form that reads back to the same bits.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

std::string IntegerText(std::int64_t value);

// The shortest decimal form that reads back to `value` exactly ("0.3", "1e-05",
// "nan", "inf").
std::string ShortestText(double value);

// ShortestText with ".0" added where it would read back as an integer, so TOML
// keeps it a float ("1.0", "0.3", "1e+20"; "nan" and "inf" as they are).
std::string TomlRealText(double value);

// `text` as a TOML basic string, quotes included, on one line.
std::string TomlQuoted(std::string_view text);
// An array of TOML basic strings on one line: ["a", "b"].
std::string TomlQuotedList(const std::vector<std::string>& items);

// `text` with its line breaks and other control characters written as TOML's
// escapes (\n, \u0001), the rest as it is: what a parser saw, shown in a
// message that must stay on one line.
std::string OneLineText(std::string_view text);

}  // namespace kelvane
