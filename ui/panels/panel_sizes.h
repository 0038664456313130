#pragma once
// The fixed sizes of the four panels. Titles and the chart's axes and labels are
// placed from these numbers, never from a panel's actual size, so that every
// drawing lands on the same pixels whatever the window does.

namespace kelvane {

// Width and height of the target, activation and weight panels.
inline constexpr int kPatternPanelSize = 220;
// The accessibility chart.
inline constexpr int kChartWidth = 450;
inline constexpr int kChartHeight = 270;

// The main window's outer size as laid out, before the window reports its own.
inline constexpr int kLaidOutWindowWidth = 734;
inline constexpr int kLaidOutWindowHeight = 694;

}  // namespace kelvane
