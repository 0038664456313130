#pragma once
// Today's values of t(0.975, df) where the series does not give them: a table for
// the first degrees of freedom, and the degrees of freedom of a batch where the
// series' double lies one unit in the last place from them. Written by
// scripts/make_student_t_975_table.sh; docs/exactness.md says why.

#include <cstdint>
#include <span>

#include "results/student_t_975_series.h"

namespace kelvane::student_t_975_table {

// t(0.975, df) for df = 1 .. kStudentT975SeriesFrom - 1, at index df - 1.
extern const double kQuantiles[kStudentT975SeriesFrom - 1];

// In ascending order, the df from kStudentT975SeriesFrom up to the largest a batch
// can have (kMaxRuns - 1) whose value is the double just above, or just below,
// StudentT975Series(df).
extern const std::span<const std::uint32_t> kOneUlpAboveSeries;
extern const std::span<const std::uint32_t> kOneUlpBelowSeries;

}  // namespace kelvane::student_t_975_table
