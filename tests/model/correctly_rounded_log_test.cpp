// The model's logarithm against MPFR's correctly rounded one: over millions of arguments
// in every binade the model reaches and beyond, next to 1, at the ends of the range, on
// the rare arguments only the fallback can round, and with the flags the model's fault
// checks rely on.

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "model/correctly_rounded_log.h"
#include "model/random_source.h"
#include "tests/support/mpfr_log.h"
#include "tests/support/same_bits.h"

namespace kelvane {
namespace {

using testing::MpfrLog;
using testing::SameBits;

// The comparison with MPFR takes about a microsecond per argument; a sanitizer build
// runs it a tenth as often.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kArgumentsPerFamily = 250'000;
#else
constexpr long kArgumentsPerFamily = 2'500'000;
#endif

double WithExponent(int exponent, std::uint64_t mantissaBits) {
    const auto biased = static_cast<std::uint64_t>(static_cast<std::int64_t>(exponent) + 1023);
    return std::bit_cast<double>((biased << 52) | (mantissaBits >> 12));
}

// The model's logarithm of every argument a family draws must be MPFR's, bit for bit.
template <class Draw>
void ExpectAgreement(const char* family, Draw draw) {
    std::mt19937_64 bits(20240611);
    long mismatches = 0;
    for (long i = 0; i < kArgumentsPerFamily; ++i) {
        const double x = draw(bits);
        const double ours = CorrectlyRoundedLog(x);
        const double reference = MpfrLog(x);
        if (!SameBits(ours, reference) && ++mismatches <= 5)
            ADD_FAILURE() << family << ": ln(" << std::hexfloat << x << ") = " << ours
                          << ", MPFR " << reference;
    }
    EXPECT_EQ(mismatches, 0) << family;
}

TEST(CorrectlyRoundedLog, AgreesWithMpfrOnTenMillionArguments) {
    // The polar method's S = v1^2 + v2^2 as the run draws it.
    RandomSource random(7);
    ExpectAgreement("drawn S", [&](std::mt19937_64&) {
        for (;;) {
            const double v1 = 2.0 * random.nextReal() - 1.0;
            const double v2 = 2.0 * random.nextReal() - 1.0;
            const double s = v1 * v1 + v2 * v2;
            if (s <= 1.0 && s != 0.0)
                return s;
        }
    });
    // S over every binade it can reach: v is a multiple of 2^-52, so S >= 2^-104.
    ExpectAgreement("S by binade", [](std::mt19937_64& bits) {
        return WithExponent(-1 - static_cast<int>(bits() % 104), bits());
    });
    // The Fisher ratio (1 + r) / (1 - r) for |r| < 1 lies within (2^-54, 2^54).
    ExpectAgreement("Fisher ratio by binade", [](std::mt19937_64& bits) {
        return WithExponent(-54 + static_cast<int>(bits() % 108), bits());
    });
    // Every positive finite double, subnormals included.
    // cppcheck-suppress constParameter ; drawing changes the generator
    ExpectAgreement("any positive double", [](std::mt19937_64& bits) {
        for (;;) {
            const double x = std::bit_cast<double>(bits() >> 1);
            if (x > 0.0 && std::isfinite(x))
                return x;
        }
    });
}

TEST(CorrectlyRoundedLog, AgreesWithMpfrWithin65536UlpsOfOne) {
    long mismatches = 0;
    double above = 1.0;
    double below = 1.0;
    for (int k = 0; k <= 65536; ++k) {
        for (const double x : {above, below})
            if (!SameBits(CorrectlyRoundedLog(x), MpfrLog(x)) && ++mismatches <= 5)
                ADD_FAILURE() << std::hexfloat << x;
        above = std::nextafter(above, 2.0);
        below = std::nextafter(below, 0.0);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(CorrectlyRoundedLog, AgreesWithMpfrAtTheEndsOfTheRange) {
    constexpr double kMin = std::numeric_limits<double>::denorm_min();
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kMinNormal = std::numeric_limits<double>::min();
    const double cases[] = {
        kMin,       2 * kMin,   3 * kMin,  kMinNormal - kMin, std::nextafter(kMinNormal, 0.0),
        kMinNormal, std::nextafter(kMinNormal, 1.0),          0x1p-1050,
        0x1.fffffffffffffp-1070,           kMax,              std::nextafter(kMax, 0.0),
        0x1p1023,   0x1p-1,     2.0,       0x1p-104,          0x1p54,
        0x1.6a09e667f3bcdp-1,              0x1.6a09e667f3bcdp0,  // next to the reduction's split
        0x1.6a1p0,  0x1.69fp0,  0x1.ff8p-1,                   0x1.008p0,
    };
    for (const double x : cases)
        EXPECT_TRUE(SameBits(CorrectlyRoundedLog(x), MpfrLog(x)))
            << std::hexfloat << x << ": " << CorrectlyRoundedLog(x) << ", MPFR " << MpfrLog(x);
    EXPECT_TRUE(SameBits(CorrectlyRoundedLog(1.0), 0.0)) << "ln 1 must be +0";
}

TEST(CorrectlyRoundedLog, SpecialArgumentsGiveTheC99ValuesAndFlags) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x;
        double expected;  // a NaN stands for any NaN
        int flag;         // the one flag raised, or 0
    };
    const Case cases[] = {
        {0.0, -kInf, FE_DIVBYZERO}, {-0.0, -kInf, FE_DIVBYZERO}, {-1.0, kNaN, FE_INVALID},
        {-0x1p-1074, kNaN, FE_INVALID}, {-kInf, kNaN, FE_INVALID}, {kInf, kInf, 0},
        {kNaN, kNaN, 0},
    };
    for (const Case& c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        volatile double x = c.x;  // keeps the compiler from folding the call
        const double result = CorrectlyRoundedLog(x);
        const int raised = std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(result)) << c.x;
        else
            EXPECT_TRUE(SameBits(result, c.expected)) << c.x << ": " << result;
        EXPECT_EQ(raised, c.flag) << c.x;
    }
}

// Arguments whose logarithm lies so close to the middle between two doubles that the
// fast path's bound cannot round it, found by searching: subnormal, next to 1, huge,
// and values of S that seed 1's own stream draws.
constexpr double kHardArguments[] = {
    0x0.75fdc65c8b67cp-1022, 0x0.dc2d03e5a79cp-1022, 0x0.8704a38511eedp-1022,
    0x1.ffffffffffffep-1,    0x1.0000000000006p+0,   0x1.ffffffffffff4p-1,
    0x1.3ed82292ea663p+1015, 0x1.0a4d304c508bdp+1008, 0x1.a82d02892e948p-1,
    0x1.e31e4b7ecec26p-2,    0x1.d5623edfa5ae3p-1,   0x1.8b26b99295478p-3,
    0x1.a71d58440d867p-75,   0x1.20d1d31d7281p-29,   0x1.121b554ed2e52p+38,
    0x1.f1b9fba172a55p-446,
};

TEST(CorrectlyRoundedLog, HardArgumentsAreRoundedByTheFallback) {
    for (const double x : kHardArguments) {
        EXPECT_EQ(detail::DecidingLogPath(x), detail::LogPath::Fallback) << std::hexfloat << x;
        const double reference = MpfrLog(x);
        EXPECT_TRUE(SameBits(CorrectlyRoundedLog(x), reference)) << std::hexfloat << x;
        // The fallback of the builds without MPFR must agree on exactly these.
        EXPECT_TRUE(SameBits(detail::ExactLog(x), reference)) << std::hexfloat << x;
    }
}

TEST(CorrectlyRoundedLog, ExactEvaluationAgreesWithMpfr) {
    std::mt19937_64 bits(99);
    long mismatches = 0;
    for (int i = 0; i < 20000; ++i) {
        double x = std::bit_cast<double>(bits() >> 1);
        if (i % 4 == 0)  // next to 1, where the result is tiny
            x = 1.0 + static_cast<double>(static_cast<std::int64_t>(bits() % 2001) - 1000) *
                          0x1p-52;
        if (!(x > 0.0 && std::isfinite(x)) || x == 1.0)
            continue;
        if (!SameBits(detail::ExactLog(x), MpfrLog(x)) && ++mismatches <= 5)
            ADD_FAILURE() << std::hexfloat << x;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(CorrectlyRoundedLog, FastPathStaysWithinItsErrorBound) {
    // The rounding test assumes the bound 2^-69 derived for the fast path; a slip in the
    // derivation or the code shows here long before it shows as a wrong rounding.
    std::mt19937_64 bits(5);
    double worst = 0.0;
    double worstAt = 0.0;
    for (int i = 0; i < 300000; ++i) {
        double x = i % 2 == 0 ? WithExponent(-60 + static_cast<int>(bits() % 120), bits())
                              : std::bit_cast<double>(bits() >> 1);
        if (i % 3 == 0)
            x = 1.0 + std::ldexp(static_cast<double>(bits() >> 12), -52 - 9 - 52) *
                          ((i & 8) != 0 ? 1.0 : -1.0);  // |x - 1| < 2^-9: z at its largest
        if (!(x > 0.0 && std::isfinite(x)) || x == 1.0)
            continue;
        double high, low;
        detail::ApproximateLog(x, high, low);
        const double error = testing::RelativeErrorOfPair(x, high, low);
        if (error > worst) {
            worst = error;
            worstAt = x;
        }
    }
    EXPECT_LE(worst, 0x1p-69) << "at " << std::hexfloat << worstAt;
}

}  // namespace
}  // namespace kelvane
