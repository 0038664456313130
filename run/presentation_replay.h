#pragma once
// One presentation of a past run, settled again cycle by cycle. Runs are exact:
// replaying from the run's seed gives the very values the run computed, so no
// run needs to keep its cycles.

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "model/network_state.h"
#include "model/settling_trace.h"
#include "run/run_parameters.h"
#include "run/run_resume.h"

namespace kelvane {

struct PresentationReplay {
    // The pattern the presentation showed (its index among the run's patterns),
    // or -1 for a random input.
    int shownPattern = -1;
    bool showedPattern() const { return shownPattern >= 0; }
    // The external input the presentation settled under, one value per unit of
    // the network: the shown pattern's values, or the random input the run drew.
    UnitValues input;
    // The activations after every cycle (row 0: before the first).
    SettlingTrace cycles;
};

// What kept a replay from reaching its presentation, as it kept the run: a
// floating-point fault in block `block()` (the presentation's own block when it
// struck while that presentation settled), or a failed preparation (block 0).
// Its message is the fault's own.
class ReplayFault : public std::runtime_error {
public:
    ReplayFault(const std::runtime_error& cause, std::string_view kind, int block)
        : std::runtime_error(cause), kind_(kind), block_(block) {}
    // As the runs file names it: "overflow", ..., "preparation failed".
    std::string_view kind() const { return kind_; }
    int block() const { return block_; }

private:
    std::string_view kind_;
    int block_;
};

// Replays the run with these parameters whose preparation reseeded with `seed`
// up to presentation `presentation` (1..presentations) of block `block`
// (1..blocks) and records that presentation's settling; std::out_of_range for a
// place the run never reached. A fault or a failed
// preparation is thrown as a ReplayFault.
PresentationReplay ReplayPresentation(const RunParameters& params, std::uint32_t seed, int block,
                                      int presentation);

// The same for a run that began from a kept network instead of a preparation
// (StartFromToEnd with this seed and start): its state is set up as that run's
// was, then its blocks are replayed from block 1.
PresentationReplay ReplayPresentation(const RunParameters& params, std::uint32_t seed,
                                      const StartPoint& start, int block, int presentation);

}  // namespace kelvane
