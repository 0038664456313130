#include "results/student_t_975_series.h"

#include <cstddef>
#include <iterator>

namespace kelvane {
namespace {

// A number as the unevaluated sum of two doubles, the low part below half a unit
// in the last place of the high one: about 106 significant bits. The operations
// below are Dekker's and Knuth's error-free transformations; they hold only with
// every operation rounded once, which -ffp-contract=off (no fused multiply-add)
// guarantees on every target.
struct DoubleDouble {
    double high;
    double low;
};

// s + e == a + b exactly.
void TwoSum(double a, double b, double& s, double& e) {
    s = a + b;
    const double bPart = s - a;
    e = (a - (s - bPart)) + (b - bPart);
}

// The same when |a| >= |b|.
void FastTwoSum(double a, double b, double& s, double& e) {
    s = a + b;
    e = b - (s - a);
}

// a == high + low, each with at most 26 significant bits, so that their products
// are exact.
void Split(double a, double& high, double& low) {
    const double scaled = 134217729.0 * a;  // 2^27 + 1
    high = scaled - (scaled - a);
    low = a - high;
}

// p + e == a * b exactly.
void TwoProduct(double a, double b, double& p, double& e) {
    p = a * b;
    double aHigh = 0.0, aLow = 0.0, bHigh = 0.0, bLow = 0.0;
    Split(a, aHigh, aLow);
    Split(b, bHigh, bLow);
    e = (((aHigh * bHigh - p) + aHigh * bLow) + aLow * bHigh) + aLow * bLow;
}

DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
    double s = 0.0, e = 0.0, t = 0.0, f = 0.0;
    TwoSum(a.high, b.high, s, e);
    TwoSum(a.low, b.low, t, f);
    e += t;
    FastTwoSum(s, e, s, e);
    e += f;
    FastTwoSum(s, e, s, e);
    return {s, e};
}

DoubleDouble Divide(DoubleDouble a, double b) {
    const double quotient = a.high / b;
    double product = 0.0, productError = 0.0;
    TwoProduct(quotient, b, product, productError);
    double rest = 0.0, restError = 0.0;
    TwoSum(a.high, -product, rest, restError);
    restError -= productError;
    restError += a.low;
    const double correction = (rest + restError) / b;
    double s = 0.0, e = 0.0;
    FastTwoSum(quotient, correction, s, e);
    return {s, e};
}

// t(0.975, df) = sum over k of c_k / df^k: Fisher and Cornish's expansion about the
// normal quantile c_0 = z, for the probability 0.025 as a double (the summary has
// always asked for the quantile of that double, which lies about a tenth of a unit
// in the last place from the quantile of 0.025 itself). c_1 = (z^3 + z)/4, c_2 =
// (5z^5 + 16z^3 + 3z)/96, ... Derived, checked against root-finding on the
// incomplete beta function and printed by scripts/student_t_975_series.py. The
// coefficients grow from c_8 on (the series only converges asymptotically), but
// at 101 degrees of freedom the first term left out, c_17 / 101^17, is 2.5e-29.
constexpr DoubleDouble kTerms[] = {
    {0x1.f5c0331eeff85p+0, -0x1.134e573a79837p-54},    // c0 = 1.959963984540054211779584
    {0x1.2fa6956bafdfap+1, -0x1.d6f808898f4a7p-53},    // c1 = 2.372271230298562700897526
    {0x1.6947a277cdaf0p+1, -0x1.f8ec86f4a71fbp-56},    // c2 = 2.822498615739611666325971
    {0x1.472615117d270p+1, -0x1.80e060455c183p-54},    // c3 = 2.555849679507723154291215
    {0x1.96ebb427346d1p+0, 0x1.3b5c5bc446ce7p-55},     // c4 = 1.589534053393823399332686
    {0x1.773e6f378407cp-1, -0x1.0761e44921e97p-55},    // c5 = 0.732898211981605623187645
    {0x1.41451e7553e63p-1, 0x1.c7220d5d9d2d8p-55},     // c6 = 0.6274804609510735092199148
    {0x1.07cf088c00368p-3, 0x1.f8222d10c0f7fp-58},     // c7 = 0.1288128535961974365275633
    {-0x1.b6c3ff540f8ccp+0, 0x1.875eafaf81095p-56},    // c8 = -1.713928182623521735295106
    {0x1.f14914e4e05b2p+0, 0x1.72017c83023f2p-55},     // c9 = 1.942521386983895355242002
    {0x1.c66a8b7ab823cp+3, 0x1.a9b572228ff48p-51},     // c10 = 14.20050596207249145616065
    {-0x1.e41b665766d96p+4, 0x1.e8ff5540f3c95p-50},    // c11 = -30.25668939725217939860429
    {-0x1.31912c45bf08ap+7, -0x1.7bfb81c3345a7p-48},   // c12 = -152.7835408969588736891383
    {0x1.0600d9d946e8ap+9, -0x1.d58e342e688d3p-46},    // c13 = 524.0066482158883639755074
    {0x1.16e491c5d25c1p+11, 0x1.19dab33396064p-43},    // c14 = 2231.142794524058115370434
    {-0x1.5cce0b6a5b02bp+13, 0x1.793ebdd106017p-42},   // c15 = -11161.75557395078579392848
    {-0x1.52473461cf8cbp+15, -0x1.6fd8229e31b10p-42},  // c16 = -43299.60230873672877280381
};

}  // namespace

double StudentT975Series(std::uint64_t degreesOfFreedom) {
    const auto df = static_cast<double>(degreesOfFreedom);
    // Horner's scheme in 1/df, each division by df carried in double-double.
    DoubleDouble sum = kTerms[std::size(kTerms) - 1];
    for (std::size_t k = std::size(kTerms) - 1; k-- > 0;)
        sum = Add(Divide(sum, df), kTerms[k]);
    return sum.high;
}

}  // namespace kelvane
