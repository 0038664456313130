#pragma once
// Numbers as they appear in the batch files: independent of the locale, and
// doubles with 17 significant digits so that they read back to the same bits.

#include <cstdint>
#include <string>

namespace kelvane {

// Appends `value` with 17 significant digits, in the form of printf's "%.17g"
// (fixed for ordinary magnitudes, scientific for very small or large ones).
void AppendDouble(std::string& out, double value);

// Appends the decimal form of `value`.
void AppendInteger(std::string& out, std::uint64_t value);

}  // namespace kelvane
