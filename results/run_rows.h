#pragma once
// The rows of the runs file (runs_file_format.h) that a run's record gives.

#include <string>
#include <string_view>
#include <vector>

#include "results/run_record.h"
#include "results/runs_file_format.h"

namespace kelvane {

// Appends the rows of one run: a row "ok" for every scored block, then, for a
// run stopped by a fault, one row for the block where it stopped, with an
// empty score and the fault's name as status. The attempts field is empty when
// the fault struck during the preparation, before any network was accepted. A
// run whose preparation failed has one row for block 0, with the networks it
// drew as attempts and "preparation failed" as status. Every row starts with
// `prefix`: a sweep's values of the run's condition, each followed by a comma.
void AppendRunRows(std::string& out, const RunRecord& record, std::string_view prefix = {});

}  // namespace kelvane
