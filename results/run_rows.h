#pragma once
// The rows of the runs file (runs_file_format.h) that a run's record gives.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/experiment.h"
#include "results/run_record.h"
#include "results/runs_file_format.h"

namespace kelvane {

// Appends the rows of one run: a row "ok" for every scored block, then, for a
// run stopped by a fault, one row for the block where it stopped, with an
// empty score and the fault's name as status. The attempts field is empty when
// the fault struck during the preparation, before any network was accepted. A
// run whose preparation failed has one row for block 0, with the networks it
// drew as attempts and "preparation failed" as status. Every row starts with
// `prefix`: a sweep's values of the run's condition, each followed by a comma;
// `run` is the run's place in its batch (1 for a run of its own).
//
// With several `patternNames` (the experiment's, in declaration order) every
// block has a row per pattern, named in the `pattern` column, in that order.
// A fault in a block's tests gives rows "ok" for the patterns tested before it
// and then the faulting pattern's row with the fault; no later rows. A run
// that ended before its block 0 tests (a fault in the preparation, a failed
// preparation) has its one last row under the first pattern.
void AppendRunRows(std::string& out, std::uint64_t run, const RunOutcome& outcome,
                   std::string_view prefix = {},
                   std::span<const std::string> patternNames = {});

// The same for a run of a batch, at its place.
inline void AppendRunRows(std::string& out, const RunRecord& record, std::string_view prefix = {},
                          std::span<const std::string> patternNames = {}) {
    AppendRunRows(out, record.run, record, prefix, patternNames);
}

}  // namespace kelvane
