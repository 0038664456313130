#pragma once
// The numbers behind each of the inspector's views, as CSV text: locale-free,
// doubles with 17 significant digits, so that they read back to the same bits.

#include <span>
#include <string>
#include <vector>

#include "model/accessibility_score.h"
#include "run/presentation_replay.h"
#include "run/run_course.h"

namespace kelvane {

// Block `block` of the course: "quantity,unit,from_unit,value" with a row per
// unit's activation, then per weight (unit receives from from_unit), then,
// after block 1 on, per change of a weight over the block.
std::string BlockTable(const RunCourse& course, int block);

// The largest change of any unit's activation in each cycle: entry c - 1 is
// that of cycle c.
std::vector<double> LargestChanges(const SettlingTrace& cycles);

// "cycle,unit_1,...,unit_N,largest_change": a row per cycle, from the start
// (cycle 0, no change) to the last.
std::string SettlingTable(const PresentationReplay& replay);

// "unit,target,completed,r,z": a row per blanked unit.
std::string AccessibilityTable(const BlankedCompletion& completion, int blankedUnits);

// The same for a test that blanked these units (0-based, ascending): entry k of
// the completion is unit blanked[k] + 1.
std::string AccessibilityTable(const BlankedCompletion& completion, std::span<const int> blanked);

}  // namespace kelvane
