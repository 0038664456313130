#include "results/number_text.h"

#include <charconv>

namespace kelvane {

namespace {

template <typename T, typename... Format>
void AppendChars(std::string& out, T value, Format... format) {
    // 17 significant digits, a sign, a point and an exponent fit easily.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    out.append(buffer, result.ptr);
}

}  // namespace

void AppendDouble(std::string& out, double value) {
    AppendChars(out, value, std::chars_format::general, 17);
}

void AppendInteger(std::string& out, std::uint64_t value) { AppendChars(out, value); }

}  // namespace kelvane
