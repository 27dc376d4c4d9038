#!/usr/bin/env python3
"""Writes logtab.h, the constants of the software logarithm (softx.h).

    python3 src/stats/logtab.py > src/stats/logtab.h

Needs python3-mpmath; it is run only when the constants change, never by
the build. The two reductions and the series they serve are described in
softx.h:

  - for i = 0..128, the 8-bit reciprocal c1 = C1 / 2^8 of 1 + i/128 (1 for
    i = 0; 1/2 for i = 128, where the exponent takes the factor 2) and
    -ln c1 in units of 2^-116 (0 for i = 0 and i = 128);
  - for j = -64..64, the 15-bit reciprocal c2 = C2 / 2^15 of 1 + j/2^13
    and -ln c2 in units of 2^-116, two's complement (0 for j = 0);
  - ln 2 in units of 2^-127;
  - the coefficients 1/(n+1) of ln(1+r)/r = sum (-r)^n / (n+1): n = 0..2 in
    units of 2^-126 (128 bits), n = 3..7 in units of 2^-65; and, for the
    short path, n = 2..6 in units of 2^-64.

Every constant is rounded to the nearest integer of its unit from a value
carried to 400 bits. The script also checks the bounds of the reduced
arguments that softx.h relies on.
"""
import mpmath

mpmath.mp.prec = 400

STEPS = 128       # first reduction: intervals per binade
C1_BITS = 8       # fraction bits of the first reciprocals
FINE = 13         # second reduction: steps of 2^-FINE
RANGE2 = 64       # j from -RANGE2 to RANGE2
C2_BITS = 15      # fraction bits of the second reciprocals
L_UNIT = 116      # the logarithms, units of 2^-L_UNIT
LN2_UNIT = 127
HI_TERMS = 3      # coefficients 1/1 .. 1/3 in 128 bits
ALL_TERMS = 8     # coefficients up to 1/8
HI_UNIT = 126
LO_UNIT = 65
TWO = mpmath.mpf(2)


def nearest(v):
    return int(mpmath.floor(v + mpmath.mpf(1) / 2))


def words(v):
    v %= 1 << 128  # two's complement for the negative ones
    return "{0x%016XULL, 0x%016XULL}" % (v >> 64, v & ((1 << 64) - 1))


def main():
    first = []
    r1_max = mpmath.mpf(0)
    for i in range(STEPS + 1):
        if i == 0:
            c = 1 << C1_BITS
        elif i == STEPS:
            c = 1 << (C1_BITS - 1)
        else:
            c = nearest(TWO ** C1_BITS / (1 + mpmath.mpf(i) / STEPS))
        lnc = 0 if i in (0, STEPS) else nearest(-mpmath.log(mpmath.mpf(c) / 2 ** C1_BITS) * TWO ** L_UNIT)
        # r1 = m c1 - 1 over the interval of i, m in [1 + (i - 1/2)/128, 1 + (i + 1/2)/128).
        for m in (1 + (i - mpmath.mpf(0.5)) / STEPS, 1 + (i + mpmath.mpf(0.5)) / STEPS):
            m = min(max(m, mpmath.mpf(1)), TWO)
            r1_max = max(r1_max, abs(m * c / 2 ** C1_BITS - 1))
        first.append((c, lnc))
    # The second index j = round(r1 2^13) stays within the table.
    assert r1_max * TWO ** FINE < RANGE2 - 0.5, r1_max

    second = []
    r2_max = mpmath.mpf(0)
    for j in range(-RANGE2, RANGE2 + 1):
        c = 1 << C2_BITS if j == 0 else nearest(TWO ** C2_BITS / (1 + j / TWO ** FINE))
        assert c < 1 << 16
        lnc = 0 if j == 0 else nearest(-mpmath.log(mpmath.mpf(c) / 2 ** C2_BITS) * TWO ** L_UNIT)
        for r1 in ((j - mpmath.mpf(0.5)) / TWO ** FINE, (j + mpmath.mpf(0.5)) / TWO ** FINE):
            r2_max = max(r2_max, abs((1 + r1) * c / 2 ** C2_BITS - 1))
        second.append((c, lnc))
    # r2 = (1 + r1) c2 - 1 fits in 64 bits in units of 2^-(52 + 8 + 15), and
    # the series of softx.h is long enough for it.
    assert r2_max < TWO ** -13.6, r2_max

    ln2 = nearest(mpmath.log(2) * TWO ** LN2_UNIT)
    hi = [nearest(TWO ** HI_UNIT / (n + 1)) for n in range(HI_TERMS)]
    lo = [nearest(TWO ** LO_UNIT / (n + 1)) for n in range(HI_TERMS, ALL_TERMS)]
    short = [nearest(TWO ** 64 / (n + 1)) for n in range(2, 7)]
    assert all(v < 1 << 64 for v in short)

    out = []
    out.append("// Constants of the software logarithm, written by logtab.py (beside this")
    out.append("// file, with python3-mpmath); do not edit by hand. softx.h describes them.")
    out.append("#pragma once")
    out.append("")
    out.append("#include <cstdint>")
    out.append("")
    out.append('#include "wide.h"')
    out.append("")
    out.append("namespace eqreg::logtab {")
    out.append("")
    out.append("// The tables as the generator lays them out:")
    out.append("// clang-format off")
    out.append("struct step {")
    out.append("  std::uint32_t recip;  // the reciprocal c")
    out.append("  u128 neglog;          // -ln c in units of 2^-%d" % L_UNIT)
    out.append("};")
    out.append("")
    out.append("// i = 0..%d: c1 = C1 / 2^%d, the reciprocal of 1 + i/%d." % (STEPS, C1_BITS, STEPS))
    out.append("inline constexpr step first[%d] = {" % (STEPS + 1))
    for c, lnc in first:
        out.append("    {%d, %s}," % (c, words(lnc)))
    out.append("};")
    out.append("")
    out.append("// j = -%d..%d at [j + %d]: c2 = C2 / 2^%d, the reciprocal of 1 + j/2^%d." %
               (RANGE2, RANGE2, RANGE2, C2_BITS, FINE))
    out.append("inline constexpr step second[%d] = {" % (2 * RANGE2 + 1))
    for c, lnc in second:
        out.append("    {%d, %s}," % (c, words(lnc)))
    out.append("};")
    out.append("")
    out.append("// ln 2 in units of 2^-%d." % LN2_UNIT)
    out.append("inline constexpr u128 ln2 = " + words(ln2) + ";")
    out.append("")
    out.append("// 1/(n+1) for n = 0..%d in units of 2^-%d." % (HI_TERMS - 1, HI_UNIT))
    out.append("inline constexpr u128 series_hi[%d] = {" % HI_TERMS)
    for v in hi:
        out.append("    " + words(v) + ",")
    out.append("};")
    out.append("")
    out.append("// 1/(n+1) for n = %d..%d in units of 2^-%d." % (HI_TERMS, ALL_TERMS - 1, LO_UNIT))
    out.append("inline constexpr std::uint64_t series_lo[%d] = {" % (ALL_TERMS - HI_TERMS))
    for v in lo:
        out.append("    0x%016XULL," % v)
    out.append("};")
    out.append("")
    out.append("// 1/(n+1) for n = 2..6 in units of 2^-64, for the short path.")
    out.append("inline constexpr std::uint64_t short_series[5] = {")
    for v in short:
        out.append("    0x%016XULL," % v)
    out.append("};")
    out.append("// clang-format on")
    out.append("")
    out.append("}  // namespace eqreg::logtab")
    print("\n".join(out))


if __name__ == "__main__":
    main()
