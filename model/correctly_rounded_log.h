#pragma once
// The natural logarithm, correctly rounded: the double nearest to the exact value, for
// every double. The model's random draws and scores go through it instead of the C
// library's log, whose last bit depends on the processor (the library picks a variant by
// the instructions it finds), so that a seeded run gives the same bits on every machine.

namespace kelvane {

// ln x rounded to nearest. ln(1) = +0; ln(+-0) = -inf, raising the division-by-zero
// flag; ln of a negative number (-inf included) is a NaN, raising the invalid flag;
// ln(+inf) = +inf and ln(NaN) is a NaN.
double CorrectlyRoundedLog(double x);

namespace detail {

// Which evaluation decided a result.
enum class LogPath {
    Special,   // zero, negative, infinite or NaN: no evaluation
    Table,     // the fast table-driven path (log_fast_path_template.h) and its rounding test
    Fallback,  // the rare argument the fast path cannot round: evaluated exactly
};

LogPath DecidingLogPath(double x);

// The fast path's approximation high + low of ln x, for positive finite x, before its
// rounding test; within 2^-69 |ln x| (the bound derived in log_fast_path_template.h).
void ApproximateLog(double x, double& high, double& low);

// The fallback of this build: MPFR's mpfr_log where the build has MPFR, otherwise
// ExactLog. Both are correctly rounded, so every build gives the same bits. For positive
// finite x other than 1.
double LogFallback(double x);

// The logarithm evaluated in multi-word fixed point with an error bound, its precision
// doubled until the bound decides the rounding (model/exact_log.cpp). For positive finite
// x other than 1. Slow (microseconds), but needs no library.
double ExactLog(double x);

}  // namespace detail

}  // namespace kelvane
