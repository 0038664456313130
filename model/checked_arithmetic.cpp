/*
 * Throws on behalf of the inline checked operations in the header.
 */
#include "checked_arithmetic.h"

namespace kelvane::checked {

void Raise(FaultKind kind) { throw FloatingPointFault(kind); }

}  // namespace kelvane::checked
