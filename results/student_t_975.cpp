// StudentT975 (declared in results/block_summary.h): the same double on every
// processor and C library, and for every df a batch can have the double that the
// summaries have always had. Those came from Boost.Math's default policy, which
// computes in long double: 80 bits on x86-64 but 128 on 64-bit Arm and in
// WebAssembly, where some last digits came out otherwise (df 507 on Arm), and the C
// libraries' exp, log and pow differ as well. So nothing here takes long double or
// the C library: the series in 1/df (results/student_t_975_series.cpp) uses the
// four exact operations of doubles alone, and a table written from Boost on x86-64
// (results/student_t_975_table.cpp) gives the first 100 values and the 423 df of a
// batch where Boost's long double, rounded, lies one unit from the series' double.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>

#include "results/block_summary.h"
#include "results/student_t_975_series.h"
#include "results/student_t_975_table.h"

namespace kelvane {
namespace {

bool Lists(std::span<const std::uint32_t> list, std::uint64_t degreesOfFreedom) {
    return degreesOfFreedom <= std::numeric_limits<std::uint32_t>::max() &&
           std::binary_search(list.begin(), list.end(),
                              static_cast<std::uint32_t>(degreesOfFreedom));
}

// The next double up or down from a positive finite x: its bit pattern, one more or less.
double UnitsAway(double x, std::int64_t units) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) +
                                 static_cast<std::uint64_t>(units));
}

}  // namespace

double StudentT975(std::uint64_t degreesOfFreedom) {
    using namespace student_t_975_table;
    if (degreesOfFreedom == 0)
        throw std::domain_error("t(0.975, df) needs at least one degree of freedom");
    if (degreesOfFreedom < kStudentT975SeriesFrom)
        return kQuantiles[degreesOfFreedom - 1];
    const double series = StudentT975Series(degreesOfFreedom);
    if (Lists(kOneUlpAboveSeries, degreesOfFreedom))
        return UnitsAway(series, 1);
    if (Lists(kOneUlpBelowSeries, degreesOfFreedom))
        return UnitsAway(series, -1);
    return series;
}

}  // namespace kelvane
