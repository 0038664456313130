#pragma once
// MPFR's logarithm, the reference the tests hold the model's own to: mpfr_log rounds
// correctly at any precision.

#include <mpfr.h>

namespace kelvane::testing {

// ln x correctly rounded to a double.
inline double MpfrLog(double x) {
    MPFR_DECL_INIT(argument, 53);
    MPFR_DECL_INIT(result, 53);
    mpfr_set_d(argument, x, MPFR_RNDN);
    mpfr_log(result, argument, MPFR_RNDN);
    return mpfr_get_d(result, MPFR_RNDN);
}

// |high + low - ln x| / |ln x|, to a few significant bits, for x != 1.
inline double RelativeErrorOfPair(double x, double high, double low) {
    MPFR_DECL_INIT(exact, 256);
    MPFR_DECL_INIT(pair, 256);
    mpfr_set_d(exact, x, MPFR_RNDN);
    mpfr_log(exact, exact, MPFR_RNDN);
    mpfr_set_d(pair, high, MPFR_RNDN);
    mpfr_add_d(pair, pair, low, MPFR_RNDN);  // exact at 256 bits
    mpfr_sub(pair, pair, exact, MPFR_RNDN);
    mpfr_div(pair, pair, exact, MPFR_RNDN);
    mpfr_abs(pair, pair, MPFR_RNDN);
    return mpfr_get_d(pair, MPFR_RNDU);
}

}  // namespace kelvane::testing
