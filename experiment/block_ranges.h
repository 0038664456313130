#pragma once
// The target blocks as a person writes them: block numbers and inclusive ranges
// separated by commas, "26-30, 56-57", or "" for none.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/schedule_parameters.h"

namespace kelvane {

// "26-30, 56-57"; a range of one block is written as its number, no ranges as "".
std::string FormatBlockRanges(const std::vector<BlockRange>& ranges);

// Reads the form above, spaces and tabs allowed around numbers, dashes and
// commas, every block within 1..blocks. Ranges may come in any order and may
// overlap (a block is a target block when any range holds it), so that a
// schedule can be written as it was thought of, "1-10, 5". A range that runs
// backward ("30-26") is refused: it is almost surely a typing slip. Throws
// ExperimentError naming schedule.target_blocks.
std::vector<BlockRange> ParseBlockRanges(std::string_view text, int blocks);

// The same without the upper bound, for a value set before the number of blocks
// is final; the bound is checked with the other keys (ValidateExperiment).
std::vector<BlockRange> ParseBlockRangesUnbounded(std::string_view text);

// Empty when every range lies within 1..blocks; otherwise the message naming the
// first block beyond.
std::optional<std::string> BlocksBeyondProblem(const std::vector<BlockRange>& ranges, int blocks);

}  // namespace kelvane
