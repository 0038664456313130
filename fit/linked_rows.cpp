/*
 * Maps each block's model statistics through a linear link, working on a copy and leaving absent
 * values absent.
 */
#include "fit/linked_rows.h"

#include <cmath>
#include <optional>
#include <utility>

namespace kelvane {

std::vector<BlockStatistics> LinkedRows(const std::vector<BlockStatistics>& rows, double a,
                                        double b) {
    std::vector<BlockStatistics> linked = rows;
    const auto through = [&](const std::optional<double>& value) -> std::optional<double> {
        if (!value)
            return std::nullopt;
        return a * *value + b;
    };
    for (BlockStatistics& row : linked) {
        row.mean = through(row.mean);
        row.ciLow = through(row.ciLow);
        row.ciHigh = through(row.ciHigh);
        // A negative a reverses order: with a = -2 and b = 1, the interval 0.2 to 0.4 becomes 0.6
        // to 0.2.
        if (a < 0.0)
            std::swap(row.ciLow, row.ciHigh);
        // Adding b shifts values without changing their spread, so only |a| counts.
        if (row.sd)
            row.sd = std::abs(a) * *row.sd;
        if (row.sem)
            row.sem = std::abs(a) * *row.sem;
    }
    return linked;
}

}  // namespace kelvane
