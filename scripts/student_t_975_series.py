#!/usr/bin/env python3
"""Derives the expansion of Student's t quantile t(0.975, df) in powers of 1/df that
results/student_t_975_series.cpp evaluates, checks it against the quantile found by
root-finding on the incomplete beta function, and prints its coefficients as C++
double-double pairs.

    python3 scripts/student_t_975_series.py [terms]      (needs python3-mpmath)

The probability is the double nearest to 0.025 (0.0250000000000000013878...), not
0.025 itself: that is what the summary has always asked Boost for, and the two
quantiles differ by about a tenth of a unit in the last place of a double.

The expansion (Fisher and Cornish's) follows from the density of t with nu = 1/h
degrees of freedom divided by the normal density, a series in h whose terms are
polynomials in x:
    log(f_nu(x) / phi(x)) = log(Gamma((nu+1)/2) / (Gamma(nu/2) sqrt(nu/2)))
                            - (nu+1)/2 log(1 + x^2 h) + x^2/2,
integrated term by term (the integral of phi(x) x^n up to t is a multiple of Phi(t)
less phi(t) times a polynomial), and the equation F_nu(z + delta) = F_normal(z) is
then solved for delta = c_1 h + c_2 h^2 + ... one order at a time. The first four
terms agree with the closed forms of Abramowitz and Stegun 26.7.5.
"""

import sys
from fractions import Fraction

import mpmath as mp

TERMS = int(sys.argv[1]) if len(sys.argv) > 1 else 16
mp.mp.dps = 80
PROBABILITY = mp.mpf(0.025)  # the double, exactly
Z = -mp.sqrt(2) * mp.erfinv(2 * PROBABILITY - 1)

# Polynomials in x: lists of Fractions, index = power.


def padd(a, b):
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0) + (b[i] if i < len(b) else 0) for i in range(n)]


def pmul(a, b):
    c = [Fraction(0)] * (len(a) + len(b) - 1)
    for i, ai in enumerate(a):
        for j, bj in enumerate(b):
            c[i + j] += ai * bj
    return c


def pscale(a, s):
    return [ai * s for ai in a]


def monomial(n, c=1):
    return [Fraction(0)] * n + [Fraction(c)]


def pderiv(a):
    return [a[i] * i for i in range(1, len(a))] or [Fraction(0)]


def peval(a, x):
    r = mp.mpf(0)
    for c in reversed(a):
        r = r * x + mp.mpf(c.numerator) / c.denominator
    return r


def density_ratio_terms(n):
    """R_k(x) with f_nu(x) / phi(x) = sum_k R_k(x) h^k, k = 0..n."""
    logs = [[Fraction(0)]]
    for k in range(1, n + 1):
        # Stirling: log(Gamma(a + 1/2) / (Gamma(a) sqrt(a))) with a = 1/(2h) is
        # sum over even m of (2^(1-m) - 2) B_m / (m (m-1)) (2h)^(m-1).
        m = k + 1
        constant = Fraction(0)
        if m % 2 == 0:
            p, q = mp.bernfrac(m)
            constant = (Fraction(2) ** (1 - m) - 2) * Fraction(p, q) / (m * (m - 1)) * 2 ** (m - 1)
        term = padd(monomial(2 * k + 2, Fraction(-((-1) ** k), 2 * (k + 1))),
                    monomial(2 * k, Fraction(-((-1) ** (k + 1)), 2 * k)))
        logs.append(padd(term, [constant]))
    # exp of the series: k R_k = sum_j j L_j R_(k-j)
    terms = [[Fraction(1)]]
    for k in range(1, n + 1):
        acc = [Fraction(0)]
        for j in range(1, k + 1):
            acc = padd(acc, pscale(pmul(logs[j], terms[k - j]), j))
        terms.append(pscale(acc, Fraction(1, k)))
    return terms


def tail_polynomials(n):
    """S_k(t) with F_nu(t) = Phi(t) - phi(t) sum_k S_k(t) h^k, k = 1..n."""
    memo = {0: (Fraction(1), [Fraction(0)]), 1: (Fraction(0), [Fraction(1)])}

    def moment(m):  # integral of phi(x) x^m up to t = A Phi(t) - phi(t) S(t)
        if m not in memo:
            a, s = moment(m - 2)
            memo[m] = ((m - 1) * a, padd(monomial(m - 1), pscale(s, m - 1)))
        return memo[m]

    tails = [None]
    for k, r in enumerate(density_ratio_terms(n)[1:], start=1):
        a, s = Fraction(0), [Fraction(0)]
        for m, c in enumerate(r):
            if c:
                am, sm = moment(m)
                a += c * am
                s = padd(s, pscale(sm, c))
        assert a == 0, "each correction to the density integrates to zero"
        tails.append(s)
    return tails


def series_coefficients(n):
    """c_0 = z, c_1, ..., c_n of t(0.975, df) = sum_k c_k df^-k."""
    tails = tail_polynomials(n)

    def mul(a, b):
        c = [mp.mpf(0)] * (n + 1)
        for i, ai in enumerate(a):
            for j in range(n + 1 - i):
                c[i + j] += ai * b[j]
        return c

    def add(a, b):
        return [u + v for u, v in zip(a, b)]

    def scaled(a, s):
        return [u * s for u in a]

    def constant(c):
        return [mp.mpf(c)] + [mp.mpf(0)] * n

    def exp(a):  # a[0] == 0
        result, term = constant(1), constant(1)
        for m in range(1, n + 1):
            term = scaled(mul(term, a), mp.mpf(1) / m)
            result = add(result, term)
        return result

    def polynomial_at(p, d):  # p(z + d) by Taylor's formula, d[0] == 0
        result, power = constant(0), constant(1)
        for j in range(n + 1):
            result = add(result, scaled(power, peval(p, Z) / mp.factorial(j)))
            p, power = pderiv(p), mul(power, d)
        return result

    # exp(-z u - u^2/2) = sum_j e_j u^j: (j + 1) e_(j+1) = -z e_j - e_(j-1)
    e = [mp.mpf(1), -Z]
    for j in range(1, n):
        e.append((-Z * e[j] - e[j - 1]) / (j + 1))

    def residual(d):  # (F_nu(z + d) - F_normal(z)) / phi(z)
        normal, power = constant(0), d
        for j in range(n):
            normal = add(normal, scaled(power, e[j] / (j + 1)))
            power = mul(power, d)
        tail = constant(0)
        for k in range(1, n + 1):
            s = polynomial_at(tails[k], d)
            tail = add(tail, [mp.mpf(0)] * k + s[: n + 1 - k])
        return add(normal, scaled(mul(exp(add(scaled(d, -Z), scaled(mul(d, d), -0.5))), tail), -1))

    # Each step settles one more power of h (the residual's derivative in d is 1).
    d = constant(0)
    for _ in range(n + 1):
        d = add(d, scaled(residual(d), -1))
    return [Z] + d[1:]


def quantile(df):
    nu = mp.mpf(df)
    lower_tail = lambda t: mp.betainc(nu / 2, mp.mpf(1) / 2, 0, nu / (nu + t * t), regularized=True) / 2
    return mp.findroot(lambda t: lower_tail(t) - PROBABILITY, mp.mpf(2))


def main():
    c = series_coefficients(TERMS)
    z = mp.mpf("1.959963984540054")
    closed_forms = [
        (z**3 + z) / 4,
        (5 * z**5 + 16 * z**3 + 3 * z) / 96,
        (3 * z**7 + 19 * z**5 + 17 * z**3 - 15 * z) / 384,
        (79 * z**9 + 776 * z**7 + 1482 * z**5 - 1920 * z**3 - 945 * z) / 92160,
    ]
    for k, closed in enumerate(closed_forms, start=1):
        assert abs(c[k] - closed) < 1e-13, (k, c[k], closed)
    # Below 101 degrees of freedom the summary reads a table; the series starts there.
    for df in (101, 150, 507, 1000, 10**4, 999_999):
        series = sum(ck / mp.mpf(df) ** k for k, ck in enumerate(c))
        error = abs(series / quantile(df) - 1)
        print(f"// df {df}: relative error {mp.nstr(error, 3)}", file=sys.stderr)
        assert error < 1e-27, df
    for k, ck in enumerate(c):
        high = float(ck)
        low = float(ck - mp.mpf(high))
        print(f"    {{{high.hex()}, {low.hex()}}},  // c{k} = {mp.nstr(ck, 25)}")


if __name__ == "__main__":
    main()
