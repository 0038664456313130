#pragma once
// `kelvane-batch fit`: estimates an experiment's real-valued parameters from
// observed values (fit/), writing the fitted experiment, the trace of every
// evaluation, the best fit's summary and a manifest that --repeat redoes.

namespace kelvane {

// Built where the build has fitting and reached through FitCommand
// (optional_parts.h). argv[0] is "fit". Returns the exit status: 0, 1 when an output cannot be
// written, 2 for bad input (before any run), 3 when --repeat finds other bytes.
int RunFitTool(int argc, char** argv);

}  // namespace kelvane
