/*
 * Derives a run's status and the scores of a single block from the recorded fields.
 */
#include "run/run_outcome.h"

#include "run/preparation_failed.h"

namespace kelvane {

std::string_view RunOutcome::status() const {
    if (fault)
        return FaultName(*fault);
    if (preparationFailed)
        return kPreparationFailedName;
    if (stopped)
        return "stopped";
    return "ok";
}

// With 3 patterns, block 2 is the 3 scores from index 6. The block must have been scored: a range
// past the end is undefined behaviour.
std::span<const double> RunOutcome::blockScores(int block) const {
    const auto count = static_cast<std::size_t>(patterns);
    return std::span<const double>(scores).subspan(static_cast<std::size_t>(block) * count, count);
}

}  // namespace kelvane
