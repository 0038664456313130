/*
 * Formats numbers through std::to_chars and appends them to the caller's string, keeping what it
 * already holds.
 */
#include "results/number_text.h"

#include <charconv>
#include <cmath>

namespace kelvane {

namespace {

template <typename T, typename... Format>
void AppendChars(std::string& out, T value, Format... format) {
    // 17 significant digits, a sign, a point and an exponent fit easily.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    // to_chars writes no terminating null, so result.ptr marks where the text ends.
    out.append(buffer, result.ptr);
}

}  // namespace

void AppendDouble(std::string& out, double value) {
    AppendChars(out, value, std::chars_format::general, 17);
}

void AppendInteger(std::string& out, std::uint64_t value) { AppendChars(out, value); }

void AppendDuration(std::string& out, double seconds) {
    // Rounding comes before the split, so 59.6 becomes 60 and shows "1:00", not "0:60".
    const auto whole = static_cast<std::uint64_t>(std::llround(seconds));
    const std::uint64_t hours = whole / 3600;
    const std::uint64_t minutes = whole / 60 % 60;
    const std::uint64_t rest = whole % 60;
    if (hours > 0) {
        AppendInteger(out, hours);
        out += ':';
        // Minutes are padded only behind an hour: 3900 gives "1:05:00", 300 gives "5:00".
        if (minutes < 10)
            out += '0';
    }
    AppendInteger(out, minutes);
    out += ':';
    if (rest < 10)
        out += '0';
    AppendInteger(out, rest);
}

}  // namespace kelvane
