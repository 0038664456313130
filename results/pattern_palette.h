#pragma once
// The colour each pattern of a run is drawn in, the same in the window and in
// the batch tool's charts, so that a pattern keeps its colour from one to the
// other. Plain 0xRRGGBB values: each front end makes its own colour type.
//
// The first pattern keeps the single chart's red; then Okabe and Ito's palette,
// told apart by most people whose colour vision differs, without its yellow
// (too faint on white) and its vermilion (too close to the red).

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelvane {

inline constexpr std::array<std::uint32_t, 7> kPatternPalette = {
    0xFF0000, 0x0072B2, 0xE69F00, 0x009E73, 0xCC79A7, 0x56B4E9, 0x000000};

// The colour of pattern `pattern` (0-based); past the palette the colours come
// round again.
constexpr std::uint32_t PatternRgb(std::size_t pattern) {
    return kPatternPalette[pattern % kPatternPalette.size()];
}

}  // namespace kelvane
