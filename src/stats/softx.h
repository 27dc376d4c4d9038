// The extended format in software: a 64-bit significand and the exponent
// range of the x87 extended format (normal values from 2^-16382 to just
// below 2^16384, gradual underflow below that down to 2^-16445, overflow to
// infinity above it), every result rounded to nearest, ties to even. Its
// results are those of the x87 unit working on `long double`, bit for bit,
// for the operations the statistics use; the one exception is the
// logarithm, correctly rounded here, which the x87 `logl` is not always.
//
// Standard C++ alone (the 128-bit products come from wide.h), so it builds
// on every target; it is compiled in every build, whichever arithmetic the
// statistics use, so that the tests can hold it against the x87 format.
//
// The per-pair operations (widening, +, -, *, the rounding to double and
// the logarithm) are inline, with a short path for normal operands; zeros,
// infinities, NaNs, results outside the normal range and the division and
// square root are out of line (softx.cpp). The steps of the running sums
// also come in one piece each (sx::add_store, add_doubles, add_product,
// mul_double): the same results, bit for bit, as the operations one by
// one. Two of them read the result off the double arithmetic of the
// machine, with its error, where the extended one cannot differ from it;
// they need doubles evaluated as doubles, and xreal_soft.h uses them only
// where FLT_EVAL_METHOD is 0.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "stats/logtab.h"
#include "wide.h"

namespace eqreg {

// A value is sig * 2^(exp - 63) with the sign `neg`:
//   normal:    the top bit of sig set, exp from emin to emax;
//   subnormal: sig not 0, its top bit clear, exp = emin;
//   zero:      sig = 0, exp = emin;
//   infinity:  sig = 0, exp = special;  NaN: sig = 1, exp = special.
// Only normal values have the top bit of sig set, which the short paths test.
// NaN payloads are not kept: a NaN is quiet and keeps a sign only.
struct softx {
  static constexpr std::int32_t emin = -16382;
  static constexpr std::int32_t emax = 16383;
  static constexpr std::int32_t special = 16384;

  std::uint64_t sig = 0;
  std::int32_t exp = emin;
  bool neg = false;
};

namespace sx {

inline constexpr std::uint64_t top = std::uint64_t{1} << 63;

// Whether hi:lo, cut to hi, rounds up to nearest, ties to even: lo above
// half of hi's last place, or at it with hi odd.
constexpr bool rounds_up(std::uint64_t hi, std::uint64_t lo) { return lo > top - (hi & 1); }

// Out of line (softx.cpp): rounding outside the normal range; the
// operations on operands that are not both normal; widening and rounding of
// values that are not normal doubles.
// They take the parts of a value, which the short paths hold in registers.
softx round_slow(bool neg, std::int32_t e, std::uint64_t hi, std::uint64_t lo);
softx add_slow(std::uint64_t asig, std::int32_t aexp, bool aneg, std::uint64_t bsig,
               std::int32_t bexp, bool bneg);
softx mul_slow(std::uint64_t asig, std::int32_t aexp, bool aneg, std::uint64_t bsig,
               std::int32_t bexp, bool bneg);
softx from_double_slow(double v);
double to_double_slow(std::uint64_t sig, std::int32_t exp, bool neg);

// The 128-bit significand hi:lo (top bit of hi set) of the value
// hi:lo * 2^(e - 127), rounded to 64 bits.
inline softx round(bool neg, std::int32_t e, std::uint64_t hi, std::uint64_t lo) {
  if (e < softx::emin || e > softx::emax) [[unlikely]] {
    return round_slow(neg, e, hi, lo);
  }
  if (rounds_up(hi, lo)) {
    if (++hi == 0) {
      hi = top;
      if (++e > softx::emax) return round_slow(neg, e, hi, 0);
    }
  }
  return {hi, e, neg};
}

// a + b for normal a and b (after the slow path has normalised subnormal
// operands, their exponents may lie below emin).
inline softx add_core(softx a, softx b) {
  // a the larger in magnitude (for a sum of like signs, the larger exponent
  // is enough).
  if (a.exp < b.exp || (a.exp == b.exp && a.neg != b.neg && a.sig < b.sig)) std::swap(a, b);
  // b aligned to a in 128 bits; below that, bits shifted out are kept as a
  // sticky 1 in the last bit. The last bit lies 64 places below the
  // rounding point, and a difference with such a bit loses at most one
  // leading place, so the rounding sees the same bits as with the exact b.
  const std::uint32_t d = static_cast<std::uint32_t>(a.exp - b.exp);
  std::uint64_t bhi = 0, blo = 0;
  if (d < 64) [[likely]] {
    bhi = b.sig >> d;
    blo = d == 0 ? 0 : b.sig << (64 - d);
  } else if (d == 64) {
    blo = b.sig;
  } else if (d < 128) {
    blo = (b.sig >> (d - 64)) | static_cast<std::uint64_t>((b.sig << (128 - d)) != 0);
  } else {
    blo = 1;
  }
  std::int32_t e = a.exp;
  if (a.neg == b.neg) {
    std::uint64_t hi = a.sig + bhi;
    std::uint64_t lo = blo;
    if (hi < a.sig) {  // carry out of the top
      lo = (lo >> 1) | (hi << 63) | (lo & 1);
      hi = (hi >> 1) | top;
      ++e;
    }
    return round(a.neg, e, hi, lo);
  }
  u128 diff = sub128({a.sig, 0}, {bhi, blo});
  if (diff.hi == 0) {
    if (diff.lo == 0) return {};  // exact cancellation: +0
    diff = {diff.lo, 0};
    e -= 64;
  }
  const int s = std::countl_zero(diff.hi);
  diff = shl128(diff, s);
  return round(a.neg, e - s, diff.hi, diff.lo);
}

// The product p of two significands with their top bits set, p * 2^(e - 126)
// with the sign neg, rounded to 64 bits: p lies in [2^126, 2^128), so its
// leading bit is the top bit of hi (one place up: e + 1) or the one below.
inline softx round_product(bool neg, std::int32_t e, u128 p) {
  if ((p.hi & top) != 0) {
    ++e;
  } else {
    p = shl128(p, 1);
  }
  return round(neg, e, p.hi, p.lo);
}

inline softx mul_core(softx a, softx b) {
  return round_product(a.neg != b.neg, a.exp + b.exp, mul64(a.sig, b.sig));
}

}  // namespace sx

// A double, exactly.
inline softx from_double(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto biased = static_cast<std::uint32_t>(bits >> 52) & 0x7FF;
  if (biased - 1 < 0x7FE) [[likely]] {
    return {(bits << 11) | sx::top, static_cast<std::int32_t>(biased) - 1023, (bits >> 63) != 0};
  }
  return sx::from_double_slow(v);
}

// Rounded to the nearest double, ties to even; subnormal doubles and
// overflow to infinity as the x87 store gives them.
inline double to_double(softx a) {
  if ((a.sig & sx::top) != 0 && static_cast<std::uint32_t>(a.exp + 1022) <= 2045) [[likely]] {
    // Up when the 11 bits below the double's last place are above half of
    // it, or at half with m odd: adding 0x3FF and the last bit of m carries
    // into bit 11 just then.
    std::uint64_t m = a.sig >> 11;
    m += ((a.sig & 0x7FF) + 0x3FF + (m & 1)) >> 11;
    // m holds the leading 1 at bit 52 (or has carried into bit 53), which
    // adds 1 (or 2) to the exponent field below: a carry moves the value
    // into the next binade, and past the largest double to infinity.
    const std::uint64_t bits = (static_cast<std::uint64_t>(a.neg) << 63) +
                               (static_cast<std::uint64_t>(a.exp + 1022) << 52) + m;
    return std::bit_cast<double>(bits);
  }
  return sx::to_double_slow(a.sig, a.exp, a.neg);
}

inline softx operator+(softx a, softx b) {
  if ((a.sig & b.sig & sx::top) == 0) [[unlikely]] {
    return sx::add_slow(a.sig, a.exp, a.neg, b.sig, b.exp, b.neg);
  }
  // The sums of the statistics: like signs, exponents less than 64 apart.
  const std::int32_t d = a.exp - b.exp;
  if (a.neg == b.neg && d > -64 && d < 64) [[likely]] {
    const bool first = d >= 0;
    const std::uint64_t big = first ? a.sig : b.sig;
    const std::uint64_t small = first ? b.sig : a.sig;
    const auto shift = static_cast<std::uint32_t>(first ? d : -d);
    std::int32_t e = first ? a.exp : b.exp;
    std::uint64_t hi = big + (small >> shift);
    std::uint64_t lo = shift == 0 ? 0 : small << (64 - shift);
    if (hi < big) {  // carry out of the top
      lo = (lo >> 1) | (hi << 63);
      hi = (hi >> 1) | sx::top;
      ++e;
    }
    return sx::round(a.neg, e, hi, lo);
  }
  return sx::add_core(a, b);
}

inline softx operator-(softx a, softx b) {
  b.neg = !b.neg;
  return a + b;
}

inline softx operator*(softx a, softx b) {
  if ((a.sig & b.sig & sx::top) == 0) [[unlikely]] {
    return sx::mul_slow(a.sig, a.exp, a.neg, b.sig, b.exp, b.neg);
  }
  return sx::mul_core(a, b);
}

softx operator/(softx a, softx b);

// With a double (a count converts to one exactly), either order.
inline softx operator+(softx a, double b) { return a + from_double(b); }
inline softx operator-(softx a, double b) { return a - from_double(b); }
inline softx operator*(softx a, double b) { return a * from_double(b); }
inline softx operator/(softx a, double b) { return a / from_double(b); }
inline softx operator+(double a, softx b) { return from_double(a) + b; }
inline softx operator-(double a, softx b) { return from_double(a) - b; }
inline softx operator*(double a, softx b) { return from_double(a) * b; }
inline softx operator/(double a, softx b) { return from_double(a) / b; }

// The two steps of the per-pair sums, each in one piece (xreal_soft.h
// gives them to the formulas): the product of two doubles rounded to the
// extended format, and a double plus an extended value rounded to the
// extended format and then to double. Their short paths take normal
// operands; the sum's takes the case of the running sums, an extended value
// of the double's sign and at most its magnitude, whose sum is a double.
// Every other case goes to the plain sequence of operations.
namespace sx {

double add_store_other(double a, std::uint64_t bsig, std::int32_t bexp, bool bneg);
softx mul_double_slow(double x, double y);

// to_double(from_double(a) + b).
inline double add_store(double a, softx b) {
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const auto d = static_cast<std::uint32_t>(biased - 1023 - b.exp);
  // (With a normal, d < 64 puts b's exponent above emin and below special:
  // b is normal too.)
  if (static_cast<std::uint32_t>(biased) - 1 >= 0x7FE || d >= 64 || ((bits >> 63) != 0) != b.neg)
      [[unlikely]] {
    return add_store_other(a, b.sig, b.exp, b.neg);
  }
  // b aligned to a in 128 bits, exactly: d places down (the double shift
  // makes the low word 0 for d = 0).
  const std::uint64_t asig = (bits << 11) | top;
  std::uint64_t hi = asig + (b.sig >> d);
  std::uint64_t lo = (b.sig << 1) << (63 - d);
  std::int32_t e = biased - 1023;
  if (hi < asig) {  // carry out of the top; the last bit of lo is 0
    lo = (lo >> 1) | (hi << 63);
    hi = (hi >> 1) | top;
    if (++e > 1023) return add_store_other(a, b.sig, b.exp, b.neg);
  }
  // Both roundings at once. To 64 bits: up by one in the last place when lo
  // is above half of it, or at half with hi odd; an increment that carries
  // through the 11 bits below the double's last place gives a rest of
  // 0x800. Then to 53: adding 0x3FF and the last bit of m carries into m
  // when the rest is above half, or at half with m odd.
  const std::uint64_t rest = (hi & 0x7FF) + static_cast<std::uint64_t>(rounds_up(hi, lo));
  std::uint64_t m = hi >> 11;
  m += (rest + 0x3FF + (m & 1)) >> 11;
  // As in to_double: a carry of m moves the value into the next binade, and
  // past the largest double to infinity.
  return std::bit_cast<double>((bits & top) + (static_cast<std::uint64_t>(e + 1022) << 52) + m);
}

double add_doubles_slow(double a, double b);

// to_double(from_double(a) + from_double(b)), from the double sum itself:
// a + b = hi + lo exactly (the error of the rounded sum, by the six
// additions of the two-sum, exact in IEEE double arithmetic with nothing
// carried wider). The extended sum, rounded to 64 bits, then to 53, gives
// hi, the nearest double, except where it falls on the midpoint between hi
// and its neighbour on the side of lo: there, a tie, it goes to the even
// one of the two, which is the neighbour when hi is odd. It falls on the
// midpoint when lo is within half a 64-bit place (2^-12 of hi's last
// place) of half hi's last place; at exactly half, hi is even. (Next to a
// power of 2, hi is even.) For a finite hi whose last place is a normal
// double; else the plain sequence. Only where doubles are evaluated as
// doubles (FLT_EVAL_METHOD 0): see xreal_soft.h.
inline double add_doubles(double a, double b) {
  const double hi = a + b;
  const double bpart = hi - a;
  const double lo = (a - (hi - bpart)) + (b - bpart);
  const auto bits = std::bit_cast<std::uint64_t>(hi);
  const auto biased = static_cast<std::uint32_t>(bits >> 52) & 0x7FF;
  if (biased - 54 >= 0x7FF - 54) [[unlikely]] {
    return add_doubles_slow(a, b);
  }
  if ((bits & 1) != 0) {
    const double last =
        std::bit_cast<double>((bits & 0x7FF0000000000000) - (std::uint64_t{52} << 52));
    const double away = lo < 0 ? -lo : lo;
    if (away >= last * (0.5 - 0x1p-12)) {
      // One place up in magnitude when lo has hi's sign, else one down.
      return std::bit_cast<double>(((lo < 0) == (hi < 0)) ? bits + 1 : bits - 1);
    }
  }
  return hi;
}

double add_product_slow(double s, double x, double y);

// to_double(from_double(s) + from_double(x) * from_double(y)), from the
// double product p and the double sum r = s + p, where p is normal, r
// normal and not a power of 2 (where the places change size), and p's
// exponent at least 5 below r's (also only where doubles are evaluated as
// doubles). The extended product t lies within (1/2 + 2^-12) of p's last
// place of p, so within 2^-5 (1/2 + 2^-12) < 1/63 of r's last place; s + t
// rounded to 64 bits, then to 53, is r wherever s + p lies farther than
// that plus half a 64-bit place (2^-12 of r's last place) from the
// midpoints next to r. It does when the error e = s + p - r (exact, by the
// fast two-sum of operands so far apart) is below 15/32 of r's last place,
// as 1/32 > 1/63 + 2^-12. Else the plain sequence.
inline double add_product(double s, double x, double y) {
  const double p = x * y;
  const double r = s + p;
  const auto pbits = std::bit_cast<std::uint64_t>(p);
  const auto rbits = std::bit_cast<std::uint64_t>(r);
  const auto pexp = static_cast<std::uint32_t>(pbits >> 52) & 0x7FF;
  const auto rexp = static_cast<std::uint32_t>(rbits >> 52) & 0x7FF;
  if (pexp - 54 < 0x7FF - 54 && rexp < 0x7FF && rexp >= pexp + 5 &&
      (rbits & ((std::uint64_t{1} << 52) - 1)) != 0) [[likely]] {
    const double e = p - (r - s);  // |s| > |p|: the fast two-sum
    const double last =
        std::bit_cast<double>((rbits & 0x7FF0000000000000) - (std::uint64_t{52} << 52));
    if ((e < 0 ? -e : e) < last * (15.0 / 32)) return r;
  }
  return add_product_slow(s, x, y);
}

// from_double(x) * from_double(y).
inline softx mul_double(double x, double y) {
  const auto bx = std::bit_cast<std::uint64_t>(x);
  const auto by = std::bit_cast<std::uint64_t>(y);
  const auto ex = static_cast<std::uint32_t>(bx >> 52) & 0x7FF;
  const auto ey = static_cast<std::uint32_t>(by >> 52) & 0x7FF;
  if (ex - 1 >= 0x7FE || ey - 1 >= 0x7FE) [[unlikely]] {
    return mul_double_slow(x, y);
  }
  // Two normal doubles: the product lies well inside the extended range,
  // where round's tests of the range never fail (an optimising compiler,
  // seeing the exponents' range, drops them).
  return round_product(((bx ^ by) >> 63) != 0, static_cast<std::int32_t>(ex + ey) - 2046,
                       mul64((bx << 11) | top, (by << 11) | top));
}

}  // namespace sx

// The square root of a double, correctly rounded. A negative argument (not
// -0) gives a NaN.
softx sqrt_soft(double v);

// ln v of a double v > 0 (or +infinity), correctly rounded to 64 bits in
// every case the tests have found; -infinity for a zero, NaN for a negative
// value or a NaN.
//
// v = 2^k m, m in [1, 2). Two reductions, each exact in 64-bit integers,
// bring m near 1: i = round(128 (m - 1)) picks the 8-bit reciprocal c1 of
// 1 + i/128, so that r1 = m c1 - 1 is below 2^-7 (for i = 128, c1 = 1/2
// and k + 1 take the factor 2, so that values just below 1 reduce like
// those just above); then j = round(2^13 r1) picks the 15-bit reciprocal c2
// of 1 + j/2^13, and r = (1 + r1) c2 - 1 is below 2^-13.6. Then
//     ln v = k ln 2 - ln c1 - ln c2 + ln(1 + r).
// The short path (inline) sums this in 128-bit fixed point (units of
// 2^-116) with ln(1 + r) = r - r^2/2 + r^3 q(r), r exact, r^2 exact to the
// unit and r^3 q in 64-bit fixed point (units of 2^-97), to within 2^-95;
// where the sum is at least 2^-14 in magnitude and that error cannot move
// it across a rounding point of the 64-bit result, it is rounded; else
// (values within about 2^-14 of 1, a few other values in a million,
// subnormal arguments and the special values) log_accurate gives the
// result.
namespace sx {

struct log_reduction {
  std::int64_t k;    // the power of 2, after i = 128 has taken its factor
  std::uint32_t i;   // the index of c1, 0..128
  std::int64_t j;    // the index of c2, -64..64
  std::uint64_t ra;  // |r| in units of 2^-75
  bool rneg;         // r < 0
};

// The reductions of v = 2^(biased - 1023) (mant 2^-52), mant with its
// leading 1 at bit 52 (a subnormal v normalised, biased below 1).
inline log_reduction log_reduce(std::int32_t biased, std::uint64_t mant) {
  std::int64_t k = biased - 1023;
  const auto i = static_cast<std::uint32_t>(
      (mant - (std::uint64_t{1} << 52) + (std::uint64_t{1} << 44)) >> 45);
  if (i == 128) ++k;
  // m c1 = 1 + r1 in units of 2^-60, below 2^61.
  const std::uint64_t p1 = mant * logtab::first[i].recip;
  const std::int64_t r1 = static_cast<std::int64_t>(p1) - (std::int64_t{1} << 60);
  const std::int64_t j = (r1 + (std::int64_t{1} << 46)) >> 47;  // -64 <= j <= 64
  // (1 + r1) c2 = 1 + r in units of 2^-75: the product is 2^75 + r, and r
  // fits in 64 bits, so the wrapped product is r.
  const auto r = static_cast<std::int64_t>(p1 * logtab::second[j + 64].recip);
  const bool rneg = r < 0;
  return {k, i, j, rneg ? 0 - static_cast<std::uint64_t>(r) : static_cast<std::uint64_t>(r), rneg};
}

// ln v by the series of ln(1 + r)/r = sum (-r)^n / (n+1) to 8 terms (the
// rest below 2^-112), the leading 3 in 128-bit fixed point and the others,
// which the power of r scales down, in 64 bits, then r times it; summed in
// 128-bit fixed point where the sum is at least 2^-14.5 in magnitude, and
// in floating point near 1 (k = 0, c1 = c2 = 1). Either way the error stays
// below 2^-99 of the result before the one rounding to 64 bits. Out of line
// (softx.cpp); the tests hold it against MPFR on its own too.
softx log_accurate(double v);

// ln(v / 2^k) = -ln c1 - ln c2 + ln(1 + r) in units of 2^-116 (two's
// complement), the part of the fixed-point sum both paths make, from
// ln(1 + r) in those units as a part of the sign of r and a part below 0,
// each given by its magnitude. Each path adds k ln 2 to it, and each to its
// own precision.
inline u128 log_m(const log_reduction& red, u128 odd, u128 even) {
  u128 sum = add128(logtab::first[red.i].neglog, logtab::second[red.j + 64].neglog);
  sum = red.rneg ? sub128(sum, odd) : add128(sum, odd);
  return sub128(sum, even);
}

// The short path's sum for v's reduction, ln v in units of 2^-116 (two's
// complement), within 2^21 units of it.
inline u128 log_sum(const log_reduction& red) {
  const std::uint64_t ra = red.ra;
  // q = 1/3 - r/4 + r^2/5 - r^3/6 in units of 2^-64: the rest of r^3 q,
  // r^7/7 and on, is below 2^-98.
  std::uint64_t q = logtab::short_series[3];
  for (int n = 2; n >= 0; --n) {
    const std::uint64_t p = mul64(ra, q).hi >> 11;
    q = red.rneg ? logtab::short_series[n] + p : logtab::short_series[n] - p;
  }
  // r^2 exactly, units of 2^-150 (below 2^122.8); |r|^3 from its high word
  // (units of 2^-86), then |r|^3 q, each in units of 2^-97 and below 2^57,
  // cut to the unit: within 2^20.2 units of 2^-116 in all, with the error
  // of q and the rest of the series.
  const u128 sq = mul64(ra, ra);
  const std::uint64_t cube = mul64(sq.hi, ra).hi;
  const std::uint64_t cq = mul64(cube, q).hi;
  const u128 tail = {cq >> 45, cq << 19};
  // ln(1 + r) = (r + r^3 q) - r^2/2. The table values are within half a
  // unit, r^2/2 within one.
  const u128 odd = add128(shr128({ra, 0}, 23), tail);
  const u128 half_sq = shr128(sq, 35);
  u128 sum = log_m(red, odd, half_sq);
  if (red.k != 0) {
    // ln 2 cut to units of 2^-116: |k| <= 1075 times less than one unit,
    // below 2^10.1 units.
    constexpr u128 ln2 = shr128(logtab::ln2, 11);
    const auto ka = static_cast<std::uint64_t>(red.k < 0 ? -red.k : red.k);
    const u128 pl = mul64(ka, ln2.lo);
    const u128 kl = {ka * ln2.hi + pl.hi, pl.lo};
    sum = red.k < 0 ? sub128(sum, kl) : add128(sum, kl);
  }
  return sum;
}

}  // namespace sx

inline softx log_soft(double v) {
  using sx::top;
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto biased = static_cast<std::int32_t>(bits >> 52);  // the sign makes it >= 0x800
  if (static_cast<std::uint32_t>(biased) - 1 >= 0x7FE)
      [[unlikely]] {  // subnormal, zero, negative, infinite, NaN
    return sx::log_accurate(v);
  }
  const sx::log_reduction red =
      sx::log_reduce(biased, (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52));
  if (red.k == 0 && red.j == 0 && (red.i == 0 || red.i == 128)) return sx::log_accurate(v);
  u128 sum = sx::log_sum(red);
  const bool neg = (sum.hi & top) != 0;
  if (neg) sum = neg128(sum);
  // |sum| >= 2^-14.01 (2^101.99 units), so that s <= 26.
  const int s = std::countl_zero(sum.hi);
  if (s > 26) [[unlikely]] {
    return sx::log_accurate(v);
  }
  const u128 m = shl128(sum, s);
  // The error of the sum stays below 2^21 units (2^-95). Too close to the
  // midpoint between two 64-bit values, the rounding is left to the
  // accurate path.
  const std::uint64_t err = std::uint64_t{1} << (21 + s);
  if ((m.lo > top ? m.lo - top : top - m.lo) <= err) [[unlikely]] {
    return sx::log_accurate(v);
  }
  return sx::round(neg, 11 - s, m.hi, m.lo);
}

}  // namespace eqreg
