#pragma once
// The chart's file format, chosen by the name the user gives.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace kelvane {

enum class ChartFormat { Png, Svg };

// By the file name's extension, .png or .svg in any case; nothing for any other name.
inline std::optional<ChartFormat> ChartFormatOf(std::string_view fileName) {
    auto endsWith = [&](std::string_view suffix) {
        if (fileName.size() < suffix.size())
            return false;
        const std::string_view tail = fileName.substr(fileName.size() - suffix.size());
        return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    };
    if (endsWith(".png"))
        return ChartFormat::Png;
    if (endsWith(".svg"))
        return ChartFormat::Svg;
    return std::nullopt;
}

}  // namespace kelvane
