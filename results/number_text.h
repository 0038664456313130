#pragma once
// Numbers as they appear in the batch files and on the tools' progress lines:
// independent of the locale, and doubles with 17 significant digits so that
// they read back to the same bits.

#include <cstdint>
#include <string>

namespace kelvane {

// Appends `value` with 17 significant digits, in the form of printf's "%.17g"
// (fixed for ordinary magnitudes, scientific for very small or large ones).
void AppendDouble(std::string& out, double value);

// Appends the decimal form of `value`.
void AppendInteger(std::string& out, std::uint64_t value);

// Appends `seconds`, rounded to the nearest second, as a clock shows a time
// left: "0:07", "13:05", "1:02:05" (minutes and hours are never cut off).
void AppendDuration(std::string& out, double seconds);

}  // namespace kelvane
