#!/usr/bin/env python3
"""Writes logtab.h, the constants of the software logarithm (softx.h).

    python3 src/stats/logtab.py > src/stats/logtab.h

Needs python3-mpmath; it is run only when the constants change, never by
the build. The reduction and the series it serves are described in softx.h:

  - for i = 0..128, the 16-bit reciprocal c_i = C_i / 2^16 of 1 + i/128
    (1 for i = 0, 1/2 for i = 128, where the exponent takes the factor 2)
    and L_i = -ln c_i in units of 2^-116 (0 for i = 0 and i = 128);
  - ln 2 in units of 2^-127;
  - the coefficients 1/(j+1) of the series ln(1+r)/r = sum (-r)^j / (j+1):
    j = 0..7 in units of 2^-126 (128 bits), j = 8..14 in units of 2^-66.

Every constant is rounded to the nearest integer of its unit from a value
carried to 400 bits.
"""
import mpmath

mpmath.mp.prec = 400

STEPS = 128       # reduction intervals per binade
C_BITS = 16       # fraction bits of the reciprocals
L_UNIT = 116      # -ln c_i and the sum of the logarithm, units of 2^-L_UNIT
LN2_UNIT = 127
HI_TERMS = 8      # coefficients 1/1 .. 1/8 in 128 bits
ALL_TERMS = 15    # coefficients up to 1/15
HI_UNIT = 126
LO_UNIT = 66


def nearest(v):
    return int(mpmath.floor(v + mpmath.mpf(1) / 2))


def words(v):
    assert 0 <= v < 1 << 128
    return "{0x%016XULL, 0x%016XULL}" % (v >> 64, v & ((1 << 64) - 1))


def main():
    rows = []
    for i in range(STEPS + 1):
        if i == 0:
            c = 1 << C_BITS
        elif i == STEPS:
            c = 1 << (C_BITS - 1)
        else:
            c = nearest(mpmath.mpf(1 << C_BITS) / (1 + mpmath.mpf(i) / STEPS))
        if i in (0, STEPS):
            lnc = 0
        else:
            lnc = nearest(-mpmath.log(mpmath.mpf(c) / (1 << C_BITS)) * mpmath.mpf(2) ** L_UNIT)
        # Every reduced argument r = m c_i - 1 of the interval of i,
        # m in [1 + (i - 1/2)/128, 1 + (i + 1/2)/128), stays below 2^-7.99
        # in magnitude, which the length of the series relies on.
        for m in (1 + (mpmath.mpf(i) - 0.5) / STEPS, 1 + (mpmath.mpf(i) + 0.5) / STEPS):
            m = min(max(m, mpmath.mpf(1)), mpmath.mpf(2))
            assert abs(m * c / (1 << C_BITS) - 1) < mpmath.mpf(2) ** -7.99, i
        rows.append((c, lnc))

    ln2 = nearest(mpmath.log(2) * mpmath.mpf(2) ** LN2_UNIT)
    hi = [nearest(mpmath.mpf(2) ** HI_UNIT / (j + 1)) for j in range(HI_TERMS)]
    lo = [nearest(mpmath.mpf(2) ** LO_UNIT / (j + 1)) for j in range(HI_TERMS, ALL_TERMS)]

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
    out.append("inline constexpr int steps = %d;" % STEPS)
    out.append("")
    out.append("// C_i, the reciprocal of 1 + i/%d in units of 2^-%d." % (STEPS, C_BITS))
    out.append("inline constexpr std::uint32_t recip[%d] = {" % (STEPS + 1))
    for k in range(0, len(rows), 8):
        out.append("    " + ", ".join(str(c) for c, _ in rows[k:k + 8]) + ",")
    out.append("};")
    out.append("")
    out.append("// -ln(C_i / 2^%d) in units of 2^-%d, high word first." % (C_BITS, L_UNIT))
    out.append("inline constexpr u128 neglog[%d] = {" % (STEPS + 1))
    for _, lnc in rows:
        out.append("    " + words(lnc) + ",")
    out.append("};")
    out.append("")
    out.append("// ln 2 in units of 2^-%d." % LN2_UNIT)
    out.append("inline constexpr u128 ln2 = " + words(ln2) + ";")
    out.append("")
    out.append("// 1/(j+1) for j = 0..%d in units of 2^-%d." % (HI_TERMS - 1, HI_UNIT))
    out.append("inline constexpr u128 series_hi[%d] = {" % HI_TERMS)
    for v in hi:
        out.append("    " + words(v) + ",")
    out.append("};")
    out.append("")
    out.append("// 1/(j+1) for j = %d..%d in units of 2^-%d." % (HI_TERMS, ALL_TERMS - 1, LO_UNIT))
    out.append("inline constexpr std::uint64_t series_lo[%d] = {" % (ALL_TERMS - HI_TERMS))
    for v in lo:
        out.append("    0x%016XULL," % v)
    out.append("};")
    out.append("")
    out.append("}  // namespace eqreg::logtab")
    print("\n".join(out))


if __name__ == "__main__":
    main()
