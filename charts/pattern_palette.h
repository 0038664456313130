#pragma once
// The colour each pattern of a run is drawn in: the one palette of the window's
// accessibility chart and of every chart of the batch tool, so that a pattern
// keeps its colour from one picture to the other.
//
// The first pattern keeps the single chart's red; then Okabe and Ito's palette,
// told apart by most people whose colour vision differs, without its yellow
// (too faint on white) and its vermilion (too close to the red).

#include <cstddef>

#include <QColor>

namespace kelvane {

// How many colours there are before they come round again.
inline constexpr std::size_t kPatternColours = 7;

// The colour of pattern `pattern` (0-based, in declaration order); past the
// palette the colours come round again.
QColor PatternColor(std::size_t pattern);

}  // namespace kelvane
