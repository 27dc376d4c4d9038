// The out-of-line parts of the software extended format: the special
// values, subnormal operands and results, overflow, the division and the
// square root.
#include "stats/softx.h"

#include <cmath>

namespace eqreg {

namespace {

using sx::top;

constexpr softx zero(bool neg) { return {0, softx::emin, neg}; }
constexpr softx infinity(bool neg) { return {0, softx::special, neg}; }
// The NaN an invalid operation makes: negative, as the x87 unit's.
constexpr softx invalid() { return {1, softx::special, true}; }

bool is_nan(softx a) { return a.exp == softx::special && a.sig != 0; }
bool is_inf(softx a) { return a.exp == softx::special && a.sig == 0; }
bool is_zero(softx a) { return a.exp != softx::special && a.sig == 0; }

// A finite non-zero value with the top bit of its significand set; a
// subnormal one gets an exponent below emin.
softx normalised(softx a) {
  if ((a.sig & top) == 0) {
    const int s = std::countl_zero(a.sig);
    a.sig <<= s;
    a.exp -= s;
  }
  return a;
}

// A 192-bit integer, and the product of a 128-bit one by a 64-bit one.
struct u192 {
  std::uint64_t w2, w1, w0;
};

u192 mul192(u128 x, std::uint64_t m) {
  const u128 ph = mul64(m, x.hi);
  const u128 pl = mul64(m, x.lo);
  const std::uint64_t mid = ph.lo + pl.hi;
  return {ph.hi + static_cast<std::uint64_t>(mid < ph.lo), mid, pl.lo};
}

// |ln(1 + r)| = |r| S for S = ln(1 + r)/r, in units of 2^-201, from |r| in
// units of 2^-75 and the sign of r.
u192 log_series(std::uint64_t ra, bool rneg) {
  // S by Horner's rule, u = -r: t_n = 1/(n+1) + u t_(n+1). Every t_n is
  // positive; u t_(n+1) is added when r < 0, subtracted when r > 0.
  std::uint64_t t64 = logtab::series_lo[4];  // units of 2^-65
  for (int n = 3; n >= 0; --n) {
    const std::uint64_t p = mul64(ra, t64).hi >> 11;
    t64 = rneg ? logtab::series_lo[n] + p : logtab::series_lo[n] - p;
  }
  auto step = [rneg](u128 a, u128 b) { return rneg ? add128(a, b) : sub128(a, b); };
  // Into 128 bits, units of 2^-126.
  const u128 p = mul64(ra, t64);  // units of 2^-140
  u128 t = step(logtab::series_hi[2], shr128(p, 14));
  for (int n = 1; n >= 0; --n) {
    const u192 w = mul192(t, ra);                              // units of 2^-201
    t = step(logtab::series_hi[n], shr128({w.w2, w.w1}, 11));  // to 2^-126
  }
  // r S: ra * t (ra < 2^62, t < 2^127).
  return mul192(t, ra);
}

}  // namespace

namespace sx {

softx round_slow(bool neg, std::int32_t e, std::uint64_t hi, std::uint64_t lo) {
  if (e > softx::emax) return infinity(neg);
  if (e >= softx::emin) return round(neg, e, hi, lo);
  // Below the normal range: shifted to the exponent emin, the bits shifted
  // out of lo kept as a sticky last bit, then rounded in the same way. A
  // carry into the top bit makes the least normal value, which has the same
  // exponent.
  const auto d = static_cast<std::uint64_t>(softx::emin - e);
  if (d < 64) {
    lo = (lo >> d) | (hi << (64 - d)) | static_cast<std::uint64_t>((lo << (64 - d)) != 0);
    hi >>= d;
  } else if (d == 64) {
    lo = hi | static_cast<std::uint64_t>(lo != 0);
    hi = 0;
  } else if (d < 128) {
    lo = (hi >> (d - 64)) | static_cast<std::uint64_t>((hi << (128 - d)) != 0 || lo != 0);
    hi = 0;
  } else {
    lo = 1;
    hi = 0;
  }
  if (rounds_up(hi, lo)) ++hi;
  return {hi, softx::emin, neg};
}

softx add_slow(std::uint64_t asig, std::int32_t aexp, bool aneg, std::uint64_t bsig,
               std::int32_t bexp, bool bneg) {
  const softx a = {asig, aexp, aneg}, b = {bsig, bexp, bneg};
  if (is_nan(a)) return a;
  if (is_nan(b)) return b;
  if (is_inf(a)) return is_inf(b) && a.neg != b.neg ? invalid() : a;
  if (is_inf(b)) return b;
  if (is_zero(a)) return is_zero(b) ? zero(a.neg && b.neg) : b;
  if (is_zero(b)) return a;
  return add_core(normalised(a), normalised(b));
}

softx mul_slow(std::uint64_t asig, std::int32_t aexp, bool aneg, std::uint64_t bsig,
               std::int32_t bexp, bool bneg) {
  const softx a = {asig, aexp, aneg}, b = {bsig, bexp, bneg};
  if (is_nan(a)) return a;
  if (is_nan(b)) return b;
  const bool neg = a.neg != b.neg;
  if (is_inf(a) || is_inf(b)) return is_zero(a) || is_zero(b) ? invalid() : infinity(neg);
  if (is_zero(a) || is_zero(b)) return zero(neg);
  return mul_core(normalised(a), normalised(b));
}

softx from_double_slow(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const bool neg = (bits >> 63) != 0;
  const std::uint64_t mant = bits & ((std::uint64_t{1} << 52) - 1);
  if (((bits >> 52) & 0x7FF) == 0x7FF)
    return mant == 0 ? infinity(neg) : softx{1, softx::special, neg};
  if (mant == 0) return zero(neg);
  // A subnormal double, mant * 2^-1074: normal in the extended format.
  const int s = std::countl_zero(mant);
  return {mant << s, -1011 - s, neg};
}

double to_double_slow(std::uint64_t sig, std::int32_t exp, bool neg) {
  const softx a = {sig, exp, neg};
  const std::uint64_t sign = static_cast<std::uint64_t>(a.neg) << 63;
  if (a.exp == softx::special) {
    return std::bit_cast<double>(sign | (a.sig != 0 ? 0x7FF8000000000000 : 0x7FF0000000000000));
  }
  if (a.exp > 1023) return std::bit_cast<double>(sign | 0x7FF0000000000000);
  if ((a.sig & top) == 0 || a.exp < -1022 - 64) return std::bit_cast<double>(sign);
  // A subnormal double: sig * 2^(exp - 63) in units of 2^-1074 is sig
  // shifted down by -1011 - exp places (12 to 75); a carry into bit 52
  // makes the least normal double.
  const auto s = static_cast<std::uint32_t>(-1011 - a.exp);
  std::uint64_t m = 0, rest = 0, half = 0;
  if (s < 64) {
    m = a.sig >> s;
    rest = a.sig & ((std::uint64_t{1} << s) - 1);
    half = std::uint64_t{1} << (s - 1);
  } else {
    // Below half the least subnormal, except at 64 places, where it may
    // be more than half (or exactly half, a tie that goes to 0).
    if (s > 64) return std::bit_cast<double>(sign);
    rest = a.sig;
    half = top;
  }
  m += static_cast<std::uint64_t>(rest > half || (rest == half && (m & 1) != 0));
  return std::bit_cast<double>(sign | m);
}

double add_store_other(double a, std::uint64_t bsig, std::int32_t bexp, bool bneg) {
  return to_double(from_double(a) + softx{bsig, bexp, bneg});
}

double add_doubles_slow(double a, double b) { return to_double(from_double(a) + from_double(b)); }

double add_product_slow(double s, double x, double y) { return add_store(s, mul_double(x, y)); }

softx mul_double_slow(double x, double y) { return from_double(x) * from_double(y); }

softx log_accurate(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  auto biased = static_cast<std::int32_t>(bits >> 52);
  std::uint64_t mant = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased >= 0x7FF || bits == 0) [[unlikely]] {           // the sign makes biased >= 0x800
    if ((bits << 1) == 0) return {0, softx::special, true};  // ln 0 = -infinity
    if (bits == 0x7FF0000000000000) return {0, softx::special, false};  // ln +infinity
    return {1, softx::special, false};                                  // a negative value or a NaN
  }
  if (biased == 0) {  // subnormal: normalised, the exponent below -1022
    const int s = std::countl_zero(mant) - 11;
    mant <<= s;
    biased = 1 - s;
  } else {
    mant |= std::uint64_t{1} << 52;
  }
  const log_reduction red = log_reduce(biased, mant);
  if (red.ra == 0 && red.k == 0) return {};  // ln 1 = +0
  const u192 w = log_series(red.ra, red.rneg);
  if (red.k == 0 && red.j == 0 && (red.i == 0 || red.i == 128)) {
    // Near 1: r S in floating point. w2 is not 0: ra >= 2^22, t >= 2^125.
    const int s = std::countl_zero(w.w2);
    const u128 below = shl128({w.w1, w.w0}, s);
    return sx::round(red.rneg, 127 + 64 - s - 201, shl128({w.w2, w.w1}, s).hi,
                     below.hi | static_cast<std::uint64_t>(below.lo != 0));
  }
  // In units of 2^-116: r S is ra * t shifted down by 85 places.
  u128 sum = log_m(red, shr128({w.w2, w.w1}, 21), {0, 0});
  if (red.k != 0) {
    // |k| ln 2: units of 2^-127 times |k| < 2^11, shifted down by 11.
    const auto ka = static_cast<std::uint64_t>(red.k < 0 ? -red.k : red.k);
    const u192 kp = mul192(logtab::ln2, ka);
    const u128 kl = {(kp.w2 << 53) | (kp.w1 >> 11), (kp.w1 << 53) | (kp.w0 >> 11)};
    sum = red.k < 0 ? sub128(sum, kl) : add128(sum, kl);
  }
  const bool neg = (sum.hi & top) != 0;
  if (neg) sum = neg128(sum);
  // |sum| >= 2^-14.5, so its leading bit lies in the high word (bits >= 2^-52).
  const int s = std::countl_zero(sum.hi);
  const u128 m = shl128(sum, s);
  return sx::round(neg, 127 - s - 116, m.hi, m.lo);
}

}  // namespace sx

softx operator/(softx a, softx b) {
  if (is_nan(a)) return a;
  if (is_nan(b)) return b;
  const bool neg = a.neg != b.neg;
  if (is_inf(a)) return is_inf(b) ? invalid() : infinity(neg);
  if (is_inf(b)) return zero(neg);
  if (is_zero(b)) return is_zero(a) ? invalid() : infinity(neg);
  if (is_zero(a)) return zero(neg);
  a = normalised(a);
  b = normalised(b);
  // The quotient of the significands, scaled into [2^63, 2^64).
  std::int32_t e = a.exp - b.exp;
  std::uint64_t hi = a.sig, lo = 0;
  if (a.sig >= b.sig) {
    hi = a.sig >> 1;
    lo = a.sig << 63;
  } else {
    --e;
  }
  std::uint64_t rem = 0;
  const std::uint64_t q = div128(hi, lo, b.sig, rem);
  // The remainder as the bits below the quotient: the half bit and a
  // sticky bit, which is all the rounding, even below emin, looks at.
  std::uint64_t below = 0;
  if (rem != 0) {
    const std::uint64_t rest = b.sig - rem;
    below = rem > rest ? top | (top >> 1) : rem == rest ? top : top >> 1;
  }
  return sx::round(neg, e, q, below);
}

softx sqrt_soft(double v) {
  const softx a = from_double(v);
  if (is_nan(a)) return a;
  if (is_zero(a)) return a;  // sqrt(-0) = -0
  if (a.neg) return invalid();
  if (is_inf(a)) return a;
  // v = sig 2^(exp - 63), sig with its top bit set. N = sig 2^64 or
  // sig 2^63, whichever makes the power of 2 even, lies in [2^126, 2^128):
  // its integer root s in [2^63, 2^64) is the root of v scaled by
  // 2^(63 - e) for e = (exp - 63 - shift) / 2 + 63.
  const bool odd = ((a.exp + 1) & 1) != 0;  // exp - 63 - 64 odd
  const std::uint64_t nhi = odd ? a.sig >> 1 : a.sig;
  const std::uint64_t nlo = odd ? a.sig << 63 : 0;
  const std::int32_t e = (a.exp - 63 - (odd ? 63 : 64)) / 2 + 63;
  // A first root from the double square root (within 2^11 of s), one
  // Newton step, then corrected to the exact integer root.
  const double n = std::ldexp(static_cast<double>(nhi), 64) + static_cast<double>(nlo);
  const double first = std::sqrt(n);
  std::uint64_t s = first >= 0x1p64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(first);
  // N - s^2 as a signed difference, to a double: exact enough for the step.
  auto residue = [nhi, nlo](std::uint64_t r, bool& negative) {
    const u128 sq = mul64(r, r);
    negative = sq.hi > nhi || (sq.hi == nhi && sq.lo > nlo);
    return negative ? sub128(sq, {nhi, nlo}) : sub128({nhi, nlo}, sq);
  };
  bool negative = false;
  u128 d = residue(s, negative);
  const double step = (std::ldexp(static_cast<double>(d.hi), 64) + static_cast<double>(d.lo)) /
                      (2.0 * static_cast<double>(s));
  const auto delta = static_cast<std::uint64_t>(std::llround(step));
  s = negative ? s - delta : (s + delta < s ? ~std::uint64_t{0} : s + delta);
  // Now s^2 <= N < (s + 1)^2 after at most a step or two either way.
  d = residue(s, negative);
  while (negative) d = residue(--s, negative);
  // N - s^2 >= 2s + 1 means (s + 1)^2 <= N.
  auto too_small = [](u128 r, std::uint64_t root) {
    const u128 twice = {root >> 63, (root << 1) | 1};
    return r.hi > twice.hi || (r.hi == twice.hi && r.lo >= twice.lo);
  };
  while (too_small(d, s)) d = residue(++s, negative);
  // Rounded to nearest: up when N > (s + 1/2)^2 = s^2 + s + 1/4, that is
  // N - s^2 > s (no tie: N is an integer).
  if (d.hi == 0 && d.lo <= s) return {s, e, false};
  if (++s == 0) return {top, e + 1, false};
  return {s, e, false};
}

}  // namespace eqreg
