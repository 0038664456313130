/*
 * Walks bytes one UTF-8 sequence at a time. Utf8SequenceLength judges the sequence at the current
 * place, and its result is the step to the next one; 0 means malformed and ends the walk. IsUtf8
 * reports only yes or no, while NotTextProblem also refuses NUL bytes and keeps a line and column
 * for its message.
 */
#include "experiment/text_encoding.h"

#include <cstddef>

namespace kelvane {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `rest`, or 0.
// Overlong forms, surrogates and code points above U+10FFFF are not well formed.
std::size_t Utf8SequenceLength(std::string_view rest) {
    // Needs a non-empty rest, since the lead byte is read at once. The cast matters where char is
    // signed: bytes from 0x80 up would otherwise compare as negative.
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(rest[i]);
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;  // bounds of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The size test comes first so that a sequence cut off at the end is refused without reading
    // past it.
    if (rest.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

std::string Place(int line, int column) {
    return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes.substr(at));
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::optional<std::string> NotTextProblem(std::string_view bytes) {
    int line = 1;
    int column = 1;
    for (std::size_t at = 0; at < bytes.size();) {
        // NUL must be tested before the length, because it is a valid one-byte sequence and would
        // pass.
        if (bytes[at] == '\0')
            return "is a binary file, not text (a NUL byte at " + Place(line, column) + ")";
        const std::size_t length = Utf8SequenceLength(bytes.substr(at));
        if (length == 0)
            return "is not UTF-8 text (an invalid byte at " + Place(line, column) + ")";
        if (bytes[at] == '\n') {
            ++line;
            column = 1;
        } else {
            // Columns count characters, not bytes: after "a" and a two-byte "é" the next column is
            // 3.
            ++column;
        }
        at += length;
    }
    return std::nullopt;
}

}  // namespace kelvane
