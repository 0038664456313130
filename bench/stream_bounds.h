#pragma once
// The loops that measure what settling cannot beat: arithmetic and memory traffic
// alone, at the widest vector width this processor has.

#include <cstddef>

namespace kelvane::bench {

// Doubles per vector of the loops below: 8 with AVX-512, else 4 with AVX2, else 2.
int StreamLanes();

// `operations` multiplies and as many adds (rounded up to whole vectors), spread over
// enough independent running values that none waits for another.
double SeparateMultiplyAdds(double operations);

// Reads `count` doubles at `values` `passes` times, in order, a vector at a time.
double StreamMatrix(const double* values, std::size_t count, int passes);

}  // namespace kelvane::bench
