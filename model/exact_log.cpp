// ln x to any precision, in fixed point over 64-bit words, with a bound on its error;
// the precision doubles until the bound settles the rounding (Ziv's strategy). ln x of
// a double x other than 1 is transcendental, so it is never exactly halfway between two
// doubles and the loop ends.
//
// With x = 2^e' m', m' in [sqrt(1/2), sqrt(2)) held as the integer ratio M / 2^k,
//     ln x = e' ln 2 + 2 atanh(t),   t = (M - 2^k) / (M + 2^k) = N / D,  |t| < 0.172,
//     ln 2 = 2 atanh(1/3),           atanh(t) = sum of t^(2j+1) / (2j+1).
// N and D are below 2^55, so each power of t follows from the last by one multiplication
// by a word and one division by a word: no long multiplication or division is needed.
//
// Error bound, in units of the last fixed-point bit: a power computed as
// floor(previous * N / D) errs by at most (its predecessor's error) * |t| + 1, which
// never exceeds 1 / (1 - 1/3) = 1.5; dividing it by 2j + 1 adds at most 1, and the
// terms left out once the power rounds to zero add less than 1. So atanh errs by less
// than 1.5 per term taken plus 2 (the code allows 2.5 per term), and ln x by twice that
// for 2 atanh(t) plus |e'| times twice that for ln 2.

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "correctly_rounded_log.h"

namespace kelvane::detail {

namespace {

using Word = std::uint64_t;
__extension__ typedef unsigned __int128 Wide;

constexpr int kMaxWords = 65;

// A non-negative number with `words` words: the top word is the integer part, the rest
// hold 64 * (words - 1) fraction bits, lowest word first.
struct Fixed {
    int words = 0;
    std::array<Word, kMaxWords> w{};

    explicit Fixed(int n) : words(n) {}
    int fractionBits() const { return 64 * (words - 1); }
    bool isZero() const {
        for (int i = 0; i < words; ++i)
            if (w[i] != 0)
                return false;
        return true;
    }
};

void MultiplyByWord(Fixed& a, Word k) {
    Wide carry = 0;
    for (int i = 0; i < a.words; ++i) {
        const Wide p = static_cast<Wide>(a.w[i]) * k + carry;
        a.w[i] = static_cast<Word>(p);
        carry = p >> 64;
    }
    if (carry != 0)
        throw std::logic_error("exact logarithm: fixed-point overflow");
}

// a = floor(a / d).
void DivideByWord(Fixed& a, Word d) {
    Wide rest = 0;
    for (int i = a.words - 1; i >= 0; --i) {
        const Wide current = (rest << 64) | a.w[i];
        a.w[i] = static_cast<Word>(current / d);
        rest = current % d;
    }
}

void Add(Fixed& a, const Fixed& b) {
    Word carry = 0;
    for (int i = 0; i < a.words; ++i) {
        const Wide s = static_cast<Wide>(a.w[i]) + b.w[i] + carry;
        a.w[i] = static_cast<Word>(s);
        carry = static_cast<Word>(s >> 64);
    }
}

// a -= b, for a >= b.
void Subtract(Fixed& a, const Fixed& b) {
    Word borrow = 0;
    for (int i = 0; i < a.words; ++i) {
        const Word bi = b.w[i] + borrow;
        borrow = (bi < borrow || a.w[i] < bi) ? 1 : 0;
        a.w[i] -= bi;
    }
}

bool Less(const Fixed& a, const Fixed& b) {
    for (int i = a.words - 1; i >= 0; --i)
        if (a.w[i] != b.w[i])
            return a.w[i] < b.w[i];
    return false;
}

// atanh(n / d) for 0 <= n < d / 2; `error` receives the bound on its error in last bits.
Fixed Atanh(int words, Word n, Word d, Word& error) {
    Fixed power(words);
    power.w[words - 1] = n;
    DivideByWord(power, d);
    Fixed sum = power;
    Word terms = 1;
    for (Word j = 1;; ++j) {
        for (int twice = 0; twice < 2; ++twice) {
            MultiplyByWord(power, n);
            DivideByWord(power, d);
        }
        if (power.isZero())
            break;
        Fixed term = power;
        DivideByWord(term, 2 * j + 1);
        Add(sum, term);
        ++terms;
    }
    error = 5 * terms / 2 + 2;
    return sum;
}

// Bit `bit` of a.
bool Bit(const Fixed& a, int bit) { return ((a.w[bit / 64] >> (bit % 64)) & 1u) != 0; }

// a * 2^-fractionBits rounded to the nearest double, ties to even. a must have at least
// 55 significant bits, which every logarithm here has.
double RoundToDouble(const Fixed& a) {
    int top = a.words - 1;
    while (a.w[top] == 0)
        --top;
    const int high = 64 * top + 63 - __builtin_clzll(a.w[top]);  // the leading bit
    const int low = high - 52;                                    // the last kept bit
    Word mantissa = 0;
    for (int bit = high; bit >= low; --bit)
        mantissa = (mantissa << 1) | (Bit(a, bit) ? 1u : 0u);
    const bool roundBit = Bit(a, low - 1);
    bool sticky = false;
    for (int bit = low - 2; bit >= 0 && !sticky; --bit)
        sticky = Bit(a, bit);
    if (roundBit && (sticky || (mantissa & 1u) != 0))
        ++mantissa;  // 2^53 at most, still exact
    return std::ldexp(static_cast<double>(mantissa), low - a.fractionBits());
}

// `count` units of the last bit.
Fixed Ulps(int words, Word count) {
    Fixed f(words);
    f.w[0] = count;
    return f;
}

}  // namespace

double ExactLog(double x) {
    int exponent = 0;
    const double fraction = std::frexp(x, &exponent);  // x = fraction 2^exponent, [0.5, 1)
    // m' = fraction * 2 or fraction * 1, whichever lies in [sqrt(1/2), sqrt(2)).
    const auto mantissa = static_cast<Word>(std::ldexp(fraction, 53));  // exact: 53 bits
    int e = exponent - 1;
    Word one = Word{1} << 52;  // m' = mantissa / 2^52
    if (fraction < 0x1.6a09e667f3bcdp-1) {  // fraction * 2 < sqrt(2), i.e. m' = 2 fraction
    } else {
        e += 1;  // m' = fraction = mantissa / 2^53
        one <<= 1;
    }
    const bool mantissaBelowOne = mantissa < one;
    const Word n = mantissaBelowOne ? one - mantissa : mantissa - one;
    const Word d = mantissa + one;
    const Word eMagnitude = static_cast<Word>(e < 0 ? -e : e);

    for (int words = 3; words <= kMaxWords; words = 2 * words - 1) {
        Word atanhError = 0;
        Word ln2Error = 0;
        Fixed series = Atanh(words, n, d, atanhError);
        Fixed ln2 = Atanh(words, 1, 3, ln2Error);
        MultiplyByWord(series, 2);
        MultiplyByWord(ln2, 2 * eMagnitude);
        const Word error = 2 * atanhError + 2 * eMagnitude * ln2Error;

        // |e'| ln 2 > |2 atanh(t)| whenever e' is not 0, so the sign of ln x is the sign
        // of e', or of t when e' is 0.
        bool negative = false;
        Fixed magnitude = ln2;
        if (e == 0) {
            magnitude = series;
            negative = mantissaBelowOne;
        } else if ((e < 0) == mantissaBelowOne) {
            Add(magnitude, series);
            negative = e < 0;
        } else {
            Subtract(magnitude, series);
            negative = e < 0;
        }

        Fixed lower = magnitude;
        Fixed upper = magnitude;
        const Fixed ulps = Ulps(words, error);
        if (Less(lower, ulps))
            continue;
        Subtract(lower, ulps);
        Add(upper, ulps);
        const double a = RoundToDouble(lower);
        if (a == RoundToDouble(upper))
            return negative ? -a : a;
    }
    throw std::logic_error("exact logarithm: no precision settled the rounding");
}

}  // namespace kelvane::detail
