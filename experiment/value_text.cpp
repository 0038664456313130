#include "experiment/value_text.h"

#include <charconv>

namespace kelvane {

namespace {

template <typename T>
std::string CharsText(T value) {
    // The shortest form of a double has at most 17 digits, a sign, a point and
    // a four-character exponent.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string IntegerText(std::int64_t value) { return CharsText(value); }

std::string ShortestText(double value) { return CharsText(value); }

std::string TomlRealText(double value) {
    std::string text = ShortestText(value);
    if (text.find_first_not_of("-0123456789") == std::string::npos)
        text += ".0";
    return text;
}

namespace {

// A control character as TOML's escape; false for any other character.
bool AppendEscapedControl(std::string& out, char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
    case '\n': out += "\\n"; return true;
    case '\t': out += "\\t"; return true;
    case '\r': out += "\\r"; return true;
    default:
        // Other control characters are not allowed raw in a basic string.
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            return true;
        }
        return false;
    }
}

}  // namespace

std::string TomlQuoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else if (!AppendEscapedControl(out, c))
            out += c;
    }
    out += '"';
    return out;
}

std::string OneLineText(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (!AppendEscapedControl(out, c))
            out += c;
    return out;
}

std::string TomlQuotedList(const std::vector<std::string>& items) {
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : ", ") + TomlQuoted(items[i]);
    return text + "]";
}

}  // namespace kelvane
