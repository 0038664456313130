/*
 * Turns a pattern's index into one of a fixed row of colours, so index 7 gets the colour of index
 * 0.
 */
#include "charts/pattern_palette.h"

#include <array>
#include <cstdint>

namespace kelvane {

namespace {

constexpr std::array<std::uint32_t, kPatternColours> kPalette = {
    0xFF0000, 0x0072B2, 0xE69F00, 0x009E73, 0xCC79A7, 0x56B4E9, 0x000000};

}  // namespace

QColor PatternColor(std::size_t pattern) {
    return QColor::fromRgb(kPalette[pattern % kPalette.size()]);
}

}  // namespace kelvane
