#pragma once
// Student's t quantile t(0.975, df) from its expansion in powers of 1/df, computed
// with additions, subtractions, multiplications and divisions of doubles alone, so
// that every processor and C library gives the same bits.

#include <cstdint>

namespace kelvane {

// The series' first degree of freedom: from here on its 17 terms are accurate to about
// 1e-29 relative, far below a double's half unit in the last place.
inline constexpr std::uint64_t kStudentT975SeriesFrom = 101;

// t(0.975, df) rounded to a double (almost always to the nearest one); df >=
// kStudentT975SeriesFrom.
double StudentT975Series(std::uint64_t degreesOfFreedom);

}  // namespace kelvane
