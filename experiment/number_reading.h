#pragma once
// Reading a number that is the whole of a text, for every reader of the
// project: experiment files and --set, target pattern files, observed data,
// runs files, manifests, the tools' options and the window's seed box.
//
// The text is the number and nothing else: no blanks, no '+', no "0x", no
// trailing characters, and a value out of the type's range is refused rather
// than cut; a number that means something else after a typing slip is never
// read. The form is std::from_chars's, which no locale changes: digits, a '-'
// only where the type is signed, and for a double a point, an exponent and
// "inf" or "nan" (ReadFiniteNumber refuses those).

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

namespace kelvane {

template <typename Number>
std::optional<Number> ReadNumber(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    // from_chars reads up to `end`, never to a terminating zero.
    // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage)
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

// A double that is finite too, for values that mean a measurement or a range.
inline std::optional<double> ReadFiniteNumber(std::string_view text) {
    const std::optional<double> value = ReadNumber<double>(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// `text` without the spaces and tabs around it, for values a person types
// into a list or after an equals sign.
inline std::string_view WithoutBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace kelvane
