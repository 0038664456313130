#include "correctly_rounded_log.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "log_table.h"

#include "log_fast_path_template.h"

namespace kelvane {

namespace {

constexpr double kSmallestNormal = 0x1p-1022;

// Positive and finite, told by the bits alone: an ordered comparison with a NaN would
// raise the invalid flag, which ln(NaN) must not.
bool PositiveFinite(double x) {
    return std::bit_cast<std::uint64_t>(x) - 1 < 0x7fefffffffffffffull;
}

// Zero, negative, infinite and NaN arguments, computed at run time so that the
// floating-point flags are raised as the C library raises them.
double SpecialLog(double x) {
    if (std::isnan(x))
        return x + x;  // quietened
    if (x == 0.0)
        return -1.0 / std::fabs(x);  // -inf, division by zero
    if (x < 0.0)
        return std::sqrt(x);  // NaN, invalid, as for the logarithm
    return x;  // +inf
}

// The table path for positive finite x; subnormals are scaled into the normal range by
// 2^54, exactly, and their exponent taken down again.
void Approximate(double x, double& rh, double& rl) {
    std::int64_t shift = 0;
    if (x < kSmallestNormal) {
        x *= 0x1p54;
        shift = -54;
    }
    log_fast_path::Approximate<double>(x, shift, rh, rl);
}

bool TableLog(double x, double& result) {
    double rh, rl;
    Approximate(x, rh, rl);
    return log_fast_path::RoundIfDecided<double>(rh, rl, result);
}

}  // namespace

double CorrectlyRoundedLog(double x) {
    if (!PositiveFinite(x)) [[unlikely]]
        return SpecialLog(x);
    double result;
    if (TableLog(x, result)) [[likely]]
        return result;
    return detail::LogFallback(x);
}

namespace detail {

LogPath DecidingLogPath(double x) {
    if (!PositiveFinite(x))
        return LogPath::Special;
    double result;
    return TableLog(x, result) ? LogPath::Table : LogPath::Fallback;
}

void ApproximateLog(double x, double& high, double& low) { Approximate(x, high, low); }

}  // namespace detail

}  // namespace kelvane
