// Deviates drawn in bulk on every kernel path must be the scalar definition's, and leave
// the stream where the scalar calls leave it: over many seeds, for lengths that end in
// the middle of a vector of attempts and runs that cross the generator's blocks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/initialisation.h"
#include "model/kernel_paths.h"
#include "model/random_source.h"
#include "tests/support/same_bits.h"

namespace kelvane {
namespace {

TEST(NormalDeviates, EveryPathGivesTheScalarDeviatesAndLeavesTheStreamWhereTheyDo) {
    const std::size_t lengths[] = {1, 2, 3, 5, 7, 40, 41, 160, 1000, 5000};
    for (KernelPath path : kAllKernelPaths) {
        if (!KernelPathAvailable(path))
            continue;
        const ScopedKernelPath scope(path);
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            RandomSource bulk(seed);
            RandomSource oneByOne(seed);
            for (const std::size_t length : lengths) {
                const double sd = length % 2 == 0 ? 0.5 : 1.75;
                std::vector<double> drawn(length);
                bulk.FillNormalDeviates(drawn, sd);
                const std::string where = std::string(KernelPathName(path)) + ", seed " +
                                          std::to_string(seed) + ", length " +
                                          std::to_string(length);
                for (std::size_t i = 0; i < length; ++i)
                    ASSERT_TRUE(testing::SameBits(drawn[i], NormalDeviate(0.0, sd, oneByOne)))
                        << where << ", deviate " << i;
                // An odd number of words apart would show in the next real.
                ASSERT_EQ(bulk.nextBelow(1000003u), oneByOne.nextBelow(1000003u)) << where;
            }
        }
    }
}

}  // namespace
}  // namespace kelvane
