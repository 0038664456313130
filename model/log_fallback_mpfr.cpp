// The logarithm's fallback where the build has MPFR: its mpfr_log is correctly rounded,
// and at 53 bits of precision its result is the nearest double (no logarithm of a double
// is subnormal or overflows). The numbers live on the stack: nothing is allocated.

#include <mpfr.h>

#include "correctly_rounded_log.h"

namespace kelvane::detail {

double LogFallback(double x) {
    MPFR_DECL_INIT(argument, 53);
    MPFR_DECL_INIT(result, 53);
    mpfr_set_d(argument, x, MPFR_RNDN);
    mpfr_log(result, argument, MPFR_RNDN);
    return mpfr_get_d(result, MPFR_RNDN);
}

}  // namespace kelvane::detail
