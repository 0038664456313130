#include "results/fault_share.h"

#include "results/number_text.h"

namespace kelvane {

std::optional<std::string> FaultShareWarning(std::string_view label, std::uint64_t faulted,
                                             std::uint64_t runs) {
    // Exactly a tenth is still tolerated; integers keep the bound exact.
    if (runs == 0 || faulted * 10 <= runs)
        return std::nullopt;
    std::string line = label.empty() ? std::string() : std::string(label) + ": ";
    AppendInteger(line, faulted);
    line += " of ";
    AppendInteger(line, runs);
    line += runs == 1 ? " run stopped" : " runs stopped";
    line += " on a floating-point fault (";
    // Nearest whole percent, halves up: runs stay below 2^57, so nothing overflows.
    AppendInteger(line, (faulted * 200 + runs) / (2 * runs));
    line += "%); long schedules and some settings overflow: see ";
    line += kRunsThatStopPage;
    return line;
}

}  // namespace kelvane
