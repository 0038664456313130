// The logarithm's fallback where the build has no MPFR (the cross-built ones): the
// project's own exact evaluation, which the tests hold to MPFR on the arguments that
// need it.

#include "correctly_rounded_log.h"

namespace kelvane::detail {

double LogFallback(double x) { return ExactLog(x); }

}  // namespace kelvane::detail
