#!/usr/bin/env python3
"""Writes src/shortest_decimal_tables.generated.cpp: the scaled powers of ten
that grouping/detail/shortest_decimal.hpp multiplies by.

Entry e holds g = floor(10^e * 2^(B - 1 - f)) + 1 with f = floor(log2(10^e)),
so that 2^(B - 1) <= g < 2^B: B = 128 bits for double, 64 for float. The +1
makes g exceed 10^e * 2^(B - 1 - f) strictly, so products never fall short
of the exact value.

Before writing, proves that multiplying by g the way the header does yields
the exact quotient rounded to odd for every input. g's excess raises each
product by less than 2^-69 (float: 2^-34), and the header sets the odd bit
only for fractions of at least 2^-64 (2^-32). So it suffices that every
exact quotient n * 2^q / 10^k the conversion forms is an integer, or lies at
least 2^-69 (2^-34) below the next integer and either at least 2^-64
(2^-32) above the previous one or has an odd integer part. One double
exponent, 664, needs that last exception.

A second pair of tables serves normal values by binade: entry b, for the
biased exponent b (q = b - bias; entry 0 repeats entry 1), holds g = floor(10^-k * 2^(B - 4 + q))
+ 1 with k = floor(log10(2^q)), and the header multiplies it by 16n (n =
4c - 2, 4c, 4c + 2) instead of multiplying the entry for -k by n * 2^shift.
Both products are the same quotient n * 2^q / 10^k plus less than 2^-69
(2^-34), as g exceeds its exact value by at most 1 and 16n < 2^59 (2^30),
so the proof above covers them too.

Also checks the integer formulas the header uses for floor(log10(2^q)),
floor(log10(3/4 * 2^q)) and floor(log2(10^e)) over every exponent they see.

Usage:
  python3 generators/generate_shortest_tables.py > src/shortest_decimal_tables.generated.cpp
  python3 generators/generate_shortest_tables.py --check  # status 1 if out of date
"""

import io
import math
import os
import random
import sys
from fractions import Fraction


def floor_log2_pow10(e):
    if e >= 0:
        return (10**e).bit_length() - 1
    # 10^-e is never a power of two, so log2(10^-e) lies strictly inside
    # (bits - 1, bits).
    return -((10**-e).bit_length())


def floor_log10(numerator, denominator):
    """Largest k with 10^k <= numerator / denominator."""
    k = len(str(numerator // denominator)) - 1 if numerator >= denominator else -1
    while k < 0 and 10 ** (-k) * numerator < denominator:
        k -= 1
    return k


def floor_log10_pow2(q):
    return floor_log10(2**q, 1) if q >= 0 else floor_log10(1, 2**-q)


def floor_log10_three_quarters_pow2(q):
    return floor_log10(3 * 2**q, 4) if q >= 0 else floor_log10(3, 2 ** (2 - q))


def scaled_pow10(e, bits):
    f = floor_log2_pow10(e)
    shift = bits - 1 - f
    if e >= 0:
        value = (10**e << shift) if shift >= 0 else (10**e >> -shift)
    else:
        value = (1 << shift) // 10**-e
    g = value + 1
    assert 1 << (bits - 1) <= g < 1 << bits, (e, bits)
    return g


def scaled_pow10_by_binade(q, bits):
    """floor(10^-k * 2^(bits - 4 + q)) + 1, k = floor(log10(2^q))."""
    k = floor_log10_pow2(q)
    numerator, denominator = 1, 1
    if k <= 0:
        numerator = 10**-k
    else:
        denominator = 10**k
    e = bits - 4 + q
    if e >= 0:
        numerator <<= e
    else:
        denominator <<= -e
    g = numerator // denominator + 1
    assert 1 << (bits - 4) <= g < 1 << bits, (q, bits)
    return g


def check_excess(fraction_bits, bits, excess_bits):
    """Every multiplier exceeds its exact value by at most 1, so a product
    g * x / 2^bits exceeds the exact quotient by at most x / 2^bits: below
    2^-excess_bits for the largest x either table meets, 16 * (4c + 2) or
    (4c + 2) << 4."""
    largest_x = 16 * (4 * ((2 << fraction_bits) - 1) + 2)
    assert largest_x < 1 << (bits - excess_bits), (fraction_bits, bits)


def exponent_range(min_q, max_q):
    """-k over the regular exponents and the ones whose lower neighbour is
    closer (every normal exponent but the smallest)."""
    ks = [floor_log10_pow2(q) for q in range(min_q, max_q + 1)]
    ks += [floor_log10_three_quarters_pow2(q) for q in range(min_q + 1, max_q + 1)]
    return -max(ks), -min(ks)


def check_formulas(min_q, max_q):
    for q in range(min_q, max_q + 1):
        assert (q * 1262611) >> 22 == floor_log10_pow2(q), q
        assert (q * 1262611 - 524031) >> 22 == floor_log10_three_quarters_pow2(q), q
    low, high = exponent_range(min_q, max_q)
    for e in range(low, high + 1):
        assert (e * 1741647) >> 19 == floor_log2_pow10(e), e


def floor_sum(n, m, a, b):
    """Sum of floor((a * x + b) / m) for x in [0, n); a, b >= 0."""
    total = 0
    while True:
        if a >= m:
            total += n * (n - 1) // 2 * (a // m)
            a %= m
        if b >= m:
            total += n * (b // m)
            b %= m
        y_max = a * n + b
        if y_max < m:
            return total
        n, b = divmod(y_max, m)
        m, a = a, m


def count_residues_below(n, m, a, b, t):
    """How many x in [0, n) have (a * x + b) mod m < t, for 0 <= t <= m."""
    # [(y mod m) < t] == floor(y / m) - floor((y - t) / m)
    return floor_sum(n, m, a, b) - (floor_sum(n, m, a, b - t + m) - n)


def self_test_counting():
    rng = random.Random(1)
    for _ in range(2000):
        n, m = rng.randint(1, 60), rng.randint(1, 60)
        a, b, t = rng.randint(0, 200), rng.randint(0, 200), rng.randint(0, m)
        assert floor_sum(n, m, a, b) == sum((a * x + b) // m for x in range(n))
        expected = sum((a * x + b) % m < t for x in range(n))
        assert count_residues_below(n, m, a, b, t) == expected


def check_ratio(first, last, ratio, low, high, what):
    """No n in [first, last] puts n * ratio less than `high` below an
    integer, and none lands less than `low` above one unless its integer
    part is odd: rounding to odd gives that integer part whether or not
    the fraction is seen."""
    p, m = ratio.numerator, ratio.denominator

    def near_count(lo, hi, near_above):
        count = hi - lo + 1
        a, b = p % m, lo * p % m
        if near_above:
            top = math.floor(m - m * high) + 1
            return count - count_residues_below(count, m, a, b, top)
        integers = hi // m - (lo - 1) // m
        bottom = math.ceil(m * low)
        return count_residues_below(count, m, a, b, bottom) - integers

    def offenders(lo, hi, near_above):
        if near_count(lo, hi, near_above) == 0:
            return []
        if lo == hi:
            return [lo]
        mid = (lo + hi) // 2
        return offenders(lo, mid, near_above) + offenders(
            mid + 1, hi, near_above
        )

    assert not offenders(first, last, True), (what, "just under an integer")
    for n in offenders(first, last, False):
        assert math.floor(n * ratio) % 2 == 1, (what, n, "just over an even")


def check_products(fraction_bits, min_q, max_q, low, high):
    """Every quotient the conversion forms, with shifts in [1, 4]."""
    hidden = 1 << fraction_bits
    for q in range(min_q, max_q + 1):
        k = floor_log10_pow2(q)
        assert 1 <= q + floor_log2_pow10(-k) + 1 <= 4, q
        ratio = Fraction(2) ** q / Fraction(10) ** k
        # 4c - 2, 4c and 4c + 2 for every significand c at this exponent.
        first = 2 if q == min_q else 4 * hidden - 2
        check_ratio(first, 4 * (2 * hidden - 1) + 2, ratio, low, high, q)
        if q > min_q:  # the power of two, whose lower neighbour is closer
            k = floor_log10_three_quarters_pow2(q)
            assert 1 <= q + floor_log2_pow10(-k) + 1 <= 4, q
            ratio = Fraction(2) ** q / Fraction(10) ** k
            for n in (4 * hidden - 1, 4 * hidden, 4 * hidden + 2):
                check_ratio(n, n, ratio, low, high, q)


def main():
    double_q = (-1074, 2046 - 1075)
    float_q = (-149, 254 - 150)
    check_formulas(*double_q)
    check_formulas(*float_q)
    self_test_counting()
    check_excess(52, 128, 69)
    check_excess(23, 64, 34)
    check_products(52, *double_q, Fraction(1, 2**64), Fraction(1, 2**69))
    check_products(23, *float_q, Fraction(1, 2**32), Fraction(1, 2**34))
    double_low, double_high = exponent_range(*double_q)
    float_low, float_high = exponent_range(*float_q)

    out = io.StringIO()
    out.write("// Generated; do not edit. Regenerate with:\n")
    out.write("//   python3 generators/generate_shortest_tables.py"
              " > src/shortest_decimal_tables.generated.cpp\n")
    out.write('#include "grouping/detail/shortest_decimal.hpp"\n\n')
    out.write("namespace grouping::detail {\n\n")
    out.write(f"static_assert(kDoublePow10First == {double_low});\n")
    out.write(f"static_assert(kDoublePow10Count == {double_high - double_low + 1});\n")
    out.write(f"static_assert(kFloatPow10First == {float_low});\n")
    out.write(f"static_assert(kFloatPow10Count == {float_high - float_low + 1});\n")
    # By biased exponent: 0 (subnormals) has the q of 1.
    double_binades = [double_q[0]] + list(range(double_q[0], double_q[1] + 1))
    float_binades = [float_q[0]] + list(range(float_q[0], float_q[1] + 1))
    out.write(f"static_assert(kDoubleBinadeCount == {len(double_binades)});\n")
    out.write(f"static_assert(kFloatBinadeCount == {len(float_binades)});\n\n")
    out.write("const std::uint64_t kDoublePow10[kDoublePow10Count][2] = {\n")
    for e in range(double_low, double_high + 1):
        g = scaled_pow10(e, 128)
        out.write(f"    {{0x{g >> 64:016x}, 0x{g & (2**64 - 1):016x}}},  // 1e{e}\n")
    out.write("};\n\n")
    out.write("const std::uint64_t kFloatPow10[kFloatPow10Count] = {\n")
    for e in range(float_low, float_high + 1):
        out.write(f"    0x{scaled_pow10(e, 64):016x},  // 1e{e}\n")
    out.write("};\n\n")
    out.write("const std::uint64_t kDoublePow10ByBinade[kDoubleBinadeCount][2] = {\n")
    for q in double_binades:
        g = scaled_pow10_by_binade(q, 128)
        out.write(f"    {{0x{g >> 64:016x}, 0x{g & (2**64 - 1):016x}}},  // q = {q}\n")
    out.write("};\n\n")
    out.write("const std::uint64_t kFloatPow10ByBinade[kFloatBinadeCount] = {\n")
    for q in float_binades:
        out.write(f"    0x{scaled_pow10_by_binade(q, 64):016x},  // q = {q}\n")
    out.write("};\n\n")
    out.write("}  // namespace grouping::detail\n")

    if "--check" in sys.argv[1:]:
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                            "src", "shortest_decimal_tables.generated.cpp")
        with open(path, encoding="utf-8") as f:
            if f.read() != out.getvalue():
                print("src/shortest_decimal_tables.generated.cpp is out of date,"
                      " rerun generate_shortest_tables.py", file=sys.stderr)
                return 1
        return 0
    sys.stdout.write(out.getvalue())
    return 0


if __name__ == "__main__":
    sys.exit(main())
