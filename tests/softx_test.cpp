// The software extended format against the x87 `long double`, bit for bit,
// on a million and more operand pairs per operation (where the compiler's
// long double is the x87 format, in either arithmetic build); and, on every
// target, the 128-bit helpers it builds on and its square root against
// exact integer arithmetic.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "stats/softx.h"
#include "wide.h"

namespace {

using namespace eqreg;

bool same_double(double a, double b) {
  return std::isnan(a) ? std::isnan(b)
                       : std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The same value (NaNs alike whatever their sign), and a value shown.
bool same(softx a, softx b) {
  const bool nan_a = a.exp == softx::special && a.sig != 0;
  const bool nan_b = b.exp == softx::special && b.sig != 0;
  if (nan_a || nan_b) return nan_a && nan_b;
  return a.sig == b.sig && a.exp == b.exp && a.neg == b.neg;
}

std::string show(softx a) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%016llx*2^(%d-63)", a.neg ? "-" : "+",
                static_cast<unsigned long long>(a.sig), a.exp);
  return text;
}

// ---------------------------------------------------------------- 128-bit helpers

TEST(Wide, BothFormsOfTheProductAgree) {
  std::mt19937_64 rng(8);
  const std::uint64_t edges[] = {0,
                                 1,
                                 2,
                                 0xFFFFFFFF,
                                 0x100000000,
                                 0xFFFFFFFFFFFFFFFF,
                                 0x8000000000000000,
                                 0x7FFFFFFFFFFFFFFF,
                                 0xFFFFFFFF00000000};
  auto check = [](std::uint64_t a, std::uint64_t b) {
    const u128 p = mul64_portable(a, b);
    const u128 q = mul64(a, b);
    ASSERT_EQ(p.hi, q.hi) << a << " * " << b;
    ASSERT_EQ(p.lo, q.lo) << a << " * " << b;
    ASSERT_EQ(p.lo, a * b) << "the low word is the wrapped product";
  };
  for (std::uint64_t a : edges)
    for (std::uint64_t b : edges) check(a, b);
  for (int i = 0; i < 1000000; ++i) check(rng() >> (rng() % 64), rng() >> (rng() % 64));
  // Against the 128-bit integer's product where the compiler has one.
  if constexpr (have_int128) {
    for (int i = 0; i < 100000; ++i) {
      const std::uint64_t a = rng(), b = rng();
      const u128 q = mul64_int128(a, b);
      EXPECT_EQ(q.hi, mul64_portable(a, b).hi);
    }
  }
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1, by hand.
  const u128 m = mul64_portable(~0ULL, ~0ULL);
  EXPECT_EQ(m.hi, 0xFFFFFFFFFFFFFFFE);
  EXPECT_EQ(m.lo, 1u);
}

TEST(Wide, TheQuotientTimesTheDivisorPlusTheRemainderIsTheDividend) {
  std::mt19937_64 rng(9);
  auto check = [](std::uint64_t hi, std::uint64_t lo, std::uint64_t v) {
    std::uint64_t rem = 0;
    const std::uint64_t q = div128(hi, lo, v, rem);
    ASSERT_LT(rem, v) << hi << ":" << lo << " / " << v;
    const u128 p = mul64(q, v);
    const std::uint64_t sum_lo = p.lo + rem;
    ASSERT_EQ(sum_lo, lo) << hi << ":" << lo << " / " << v;
    ASSERT_EQ(p.hi + (sum_lo < p.lo ? 1 : 0), hi) << hi << ":" << lo << " / " << v;
  };
  const std::uint64_t top = 1ULL << 63;
  const std::uint64_t divisors[] = {
      top, top + 1, ~0ULL, ~0ULL - 1, top | 0xFFFFFFFF, 0xFFFFFFFF00000000, top | (1ULL << 32)};
  for (std::uint64_t v : divisors) {
    for (std::uint64_t hi : {std::uint64_t{0}, std::uint64_t{1}, v - 1, v >> 1, v - (v >> 32)}) {
      for (std::uint64_t lo : {std::uint64_t{0}, ~std::uint64_t{0}, top, std::uint64_t{1}}) {
        check(hi, lo, v);
      }
    }
  }
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t v = rng() | top;
    check(rng() % v, rng(), v);
  }
}

// The sums, differences and shifts of two-word integers: by hand where a
// carry or a borrow crosses the words or leaves the top, by the identities
// between them and against the product (a shift to the left is a product by
// 2^s) on every target, and against the compiler's 128-bit integer where it
// has one.
TEST(Wide, SumsDifferencesAndShiftsWrapAsTwoWordIntegers) {
  auto equal = [](u128 a, u128 b) { return a.hi == b.hi && a.lo == b.lo; };
  const std::uint64_t ones = ~std::uint64_t{0};
  struct Case {
    u128 a, b, sum, difference;
  } cases[] = {{{0, ones}, {0, 1}, {1, 0}, {0, ones - 1}},        // a carry into the high word
               {{1, 0}, {0, 1}, {1, 1}, {0, ones}},               // a borrow from it
               {{ones, ones}, {0, 1}, {0, 0}, {ones, ones - 1}},  // out of the top: 2^128 - 1 + 1
               {{0, 0}, {0, 1}, {0, 1}, {ones, ones}},            // 0 - 1 = -1
               {{5, 7}, {2, 9}, {7, 16}, {2, ones - 1}},          // 5:7 - 2:9 borrows
               {{1ULL << 63, 0}, {1ULL << 63, 0}, {0, 0}, {0, 0}}};  // 2^127 + 2^127 leaves the top
  for (const Case& c : cases) {
    EXPECT_TRUE(equal(add128(c.a, c.b), c.sum))
        << c.a.hi << ":" << c.a.lo << " + " << c.b.hi << ":" << c.b.lo;
    EXPECT_TRUE(equal(sub128(c.a, c.b), c.difference))
        << c.a.hi << ":" << c.a.lo << " - " << c.b.hi << ":" << c.b.lo;
  }
  EXPECT_TRUE(equal(neg128({0, 1}), {ones, ones}));
  EXPECT_TRUE(equal(neg128({1, 0}), {ones, 0}));
  EXPECT_TRUE(equal(neg128({0, 0}), {0, 0}));
  EXPECT_TRUE(equal(shl128({0x0123456789ABCDEF, 0xFEDCBA9876543210}, 8),
                    {0x23456789ABCDEFFE, 0xDCBA987654321000}));
  EXPECT_TRUE(equal(shr128({0x0123456789ABCDEF, 0xFEDCBA9876543210}, 8),
                    {0x000123456789ABCD, 0xEFFEDCBA98765432}));

  std::mt19937_64 rng(26);
  for (int i = 0; i < 200000; ++i) {
    const u128 a = {rng() >> (rng() % 64), rng()}, b = {rng() >> (rng() % 64), rng()};
    const int s = static_cast<int>(rng() % 64);
    ASSERT_TRUE(equal(sub128(add128(a, b), b), a));
    ASSERT_TRUE(equal(add128(a, neg128(a)), {0, 0}));
    ASSERT_TRUE(equal(sub128(a, b), add128(a, neg128(b))));
    ASSERT_TRUE(equal(shl128({0, a.lo}, s), mul64(a.lo, std::uint64_t{1} << s))) << s;
    // What a shift one way and back the other keeps: all but the s bits at
    // the top, or all but the s bits at the bottom.
    const std::uint64_t high = s == 0 ? 0 : ones << (64 - s);
    const std::uint64_t low = s == 0 ? 0 : ones >> (64 - s);
    ASSERT_TRUE(equal(shr128(shl128(a, s), s), {a.hi & ~high, a.lo})) << s;
    ASSERT_TRUE(equal(shl128(shr128(a, s), s), {a.hi, a.lo & ~low})) << s;
  }
#if defined(__SIZEOF_INT128__)
  __extension__ using uint128 = unsigned __int128;
  auto wide = [](u128 a) { return (static_cast<uint128>(a.hi) << 64) | a.lo; };
  auto back = [](uint128 v) {
    return u128{static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v)};
  };
  for (int i = 0; i < 200000; ++i) {
    const u128 a = {rng(), rng()}, b = {rng() >> (rng() % 64), rng()};
    const int s = static_cast<int>(rng() % 64);
    ASSERT_TRUE(equal(add128(a, b), back(wide(a) + wide(b))));
    ASSERT_TRUE(equal(sub128(a, b), back(wide(a) - wide(b))));
    ASSERT_TRUE(equal(neg128(a), back(0 - wide(a))));
    ASSERT_TRUE(equal(shl128(a, s), back(wide(a) << s))) << s;
    ASSERT_TRUE(equal(shr128(a, s), back(wide(a) >> s))) << s;
  }
#endif
}

// ---------------------------------------------------------------- square root

// The square root is correctly rounded: r = s 2^(e-63) with
// (s - 1/2)^2 < v 2^(126 - 2e) < (s + 1/2)^2, checked on the integers
// 4 v 2^(126 - 2e) against (2s -+ 1)^2, in three 64-bit words.
struct u192 {
  std::uint64_t w2, w1, w0;
  bool operator<(const u192& o) const {
    if (w2 != o.w2) return w2 < o.w2;
    if (w1 != o.w1) return w1 < o.w1;
    return w0 < o.w0;
  }
};

u192 square(std::uint64_t hi, std::uint64_t lo) {  // (hi:lo)^2 for hi <= 1
  const u128 l = mul64(lo, lo);
  u192 r = {0, l.hi, l.lo};
  if (hi != 0) {  // + 2 lo 2^64 + 2^128
    r.w2 = 1 + (lo >> 63);
    const std::uint64_t add = lo << 1;
    r.w1 += add;
    if (r.w1 < add) ++r.w2;
  }
  return r;
}

void expect_root(double v, softx r) {
  ASSERT_NE(r.sig & (1ULL << 63), 0u) << v << ": a normal root";
  int ev = 0;
  const double m = std::frexp(v, &ev);                              // v = m 2^ev, m in [1/2, 1)
  const auto mant = static_cast<std::uint64_t>(std::ldexp(m, 53));  // v = mant 2^(ev - 53)
  // 4 v 2^(126 - 2e) = mant 2^(ev - 53 + 128 - 2e).
  const int shift = ev - 53 + 128 - 2 * r.exp;
  ASSERT_GE(shift, 0) << v;
  ASSERT_LT(shift, 192 - 53) << v;
  u192 n = {0, 0, 0};
  if (shift < 64) {
    n.w0 = mant << shift;
    n.w1 = shift == 0 ? 0 : mant >> (64 - shift);
  } else if (shift < 128) {
    n.w1 = mant << (shift - 64);
    n.w2 = shift == 64 ? 0 : mant >> (128 - shift);
  } else {
    n.w2 = mant << (shift - 128);
  }
  // 2s - 1 and 2s + 1 as 65-bit numbers (2s is even: no carry into the top).
  const std::uint64_t s = r.sig;
  const u192 below = square((s >> 63) - ((s << 1) == 0 ? 1 : 0), (s << 1) - 1);
  const u192 above = square(s >> 63, (s << 1) + 1);
  EXPECT_TRUE(below < n && n < above) << "sqrt " << v << " is not correctly rounded";
}

TEST(SquareRoot, ExactSquaresGiveTheirRootsExactly) {
  std::mt19937_64 rng(10);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t k = (rng() >> 38) | 1;               // below 2^26: k^2 below 2^52
    const int scale = static_cast<int>(rng() % 1000) - 520;  // v from 2^-1040 to 2^1010
    const double v = std::ldexp(static_cast<double>(k * k), 2 * scale);
    const softx r = sqrt_soft(v);
    EXPECT_EQ(to_double(r), std::ldexp(static_cast<double>(k), scale)) << "sqrt of " << v;
    const int lead = 63 - std::countl_zero(k);
    EXPECT_EQ(r.sig, k << (63 - lead)) << "sqrt of " << v;
  }
}

TEST(SquareRoot, IsCorrectlyRoundedOnRandomDoublesAndTheEdges) {
  std::mt19937_64 rng(11);
  for (double v : {1.0, 2.0, 3.0, 0.5, DBL_MAX, DBL_MIN, DBL_TRUE_MIN, std::nextafter(1.0, 2.0),
                   std::nextafter(1.0, 0.0), std::nextafter(4.0, 0.0), 1e-320}) {
    expect_root(v, sqrt_soft(v));
  }
  for (int i = 0; i < 1000000; ++i) {
    const double v = std::bit_cast<double>(rng() >> 1);  // any positive double
    if (!std::isfinite(v) || v == 0) continue;
    expect_root(v, sqrt_soft(v));
    if (testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(to_double(sqrt_soft(-0.0)), 0.0);
  EXPECT_TRUE(std::signbit(to_double(sqrt_soft(-0.0)))) << "sqrt(-0) = -0";
  EXPECT_TRUE(std::isnan(to_double(sqrt_soft(-1.0)))) << "sqrt(-1)";
  EXPECT_EQ(to_double(sqrt_soft(INFINITY)), INFINITY);
}

// ---------------------------------------------------------------- subtraction

// A difference whose smaller operand lies 65 places or more below the
// larger keeps the bits shifted out of it as a sticky last bit. It decides
// one case: a power of 2 minus a value 65 places below it, which falls on
// the midpoint between the power of 2 and the 64-bit value below it when
// the bits beyond the 128 aligned ones are dropped. Farther down, a value
// below a quarter of the last place leaves the larger operand as it is.
TEST(SoftwareSubtraction, KeepsTheBitsShiftedFarOutAsAStickyBit) {
  const std::uint64_t top = 1ULL << 63, ones = ~0ULL;
  struct Case {
    softx a, b, difference;
    const char* what;
  } cases[] = {
      {{top, 0, false},
       {top | 1, -65, false},
       {ones, -1, false},
       "1 - (2^-65 + 2^-128): below the midpoint 1 - 2^-65, down to 1 - 2^-64"},
      {{top | 1, -65, false}, {top, 0, false}, {ones, -1, true}, "(2^-65 + 2^-128) - 1"},
      {{top, 0, true}, {top | 1, -65, true}, {ones, -1, true}, "-1 - -(2^-65 + 2^-128)"},
      {{top, 1000, false},
       {top | 1, 935, false},
       {ones, 999, false},
       "2^1000 - (2^935 + 2^872), the same far from 1"},
      {{top, -16000, false},
       {top | 1, -16065, false},
       {ones, -16001, false},
       "2^-16000 - (2^-16065 + 2^-16128), the same near the bottom of the range"},
      {{top, 0, false},
       {top, -65, false},
       {top, 0, false},
       "1 - 2^-65: on the midpoint, to the even 1"},
      {{top, 0, false},
       {ones, -66, false},
       {top, 0, false},
       "1 - (2^-65 - 2^-129): above the midpoint, to 1"},
      {{top | 1, 0, false},
       {top | 1, -65, false},
       {top | 1, 0, false},
       "(1 + 2^-63) - (2^-65 + 2^-128): off a power of 2 the midpoint is farther"},
      {{top, 0, false}, {top | 1, -66, false}, {top, 0, false}, "1 - (2^-66 + 2^-129)"},
      {{top, 0, false}, {ones, -127, false}, {top, 0, false}, "1 - (2^-126 - 2^-190)"},
      {{top, 0, false}, {ones, -200, false}, {top, 0, false}, "1 - (2^-199 - 2^-263)"},
  };
  for (const Case& c : cases) {
    const softx got = c.a - c.b;
    EXPECT_TRUE(same(got, c.difference)) << c.what << ": " << show(got);
    EXPECT_TRUE(same(c.a + softx{c.b.sig, c.b.exp, !c.b.neg}, got)) << c.what << ": as a sum";
  }
}

// ---------------------------------------------------------------- the steps of the sums

// Operands for the one-piece steps of the running sums: doubles and
// extended values of every kind, mostly near each other, with significands
// that end in runs of zeros or ones or in a half, so that both roundings
// meet ties and carries.
class SumOperands {
 public:
  explicit SumOperands(std::uint64_t seed) : rng_(seed) {}

  double next_double() {
    switch (rng_() % 8) {
      case 0:  // any double, subnormal, infinite and NaN ones included
        return std::bit_cast<double>(rng_());
      case 1:  // data: decimals of 2 to 5 digits
        return decimal();
      case 2:  // near the top and the bottom of the double range
        return std::bit_cast<double>(
            (structured() >> 11 & ~(1ULL << 52)) |
            (std::uint64_t{rng_() % 2 == 0 ? 2040 + rng_() % 7 : rng_() % 8} << 52) |
            (rng_() << 63));
      case 3:  // zeros, rarely
        return rng_() % 2 == 0 ? 0.0 : -0.0;
      default:  // structured significands, moderate exponents
        return std::bit_cast<double>((structured() >> 11 & ~(1ULL << 52)) |
                                     (std::uint64_t{1023 - 40 + rng_() % 80} << 52) |
                                     (rng_() % 4 == 0 ? 1ULL << 63 : 0));
    }
  }

  // An extended value near a (d places below it, mostly) and mostly of its
  // sign.
  softx next_near(double a) {
    const softx wa = from_double(a);
    switch (rng_() % 6) {
      case 0:
        return from_double(next_double());
      case 1:  // a product of two doubles, as the sums of squares add
        return from_double(decimal()) * from_double(decimal());
      default: {
        const bool like = rng_() % 4 != 0;
        const std::int32_t exp =
            (wa.sig >> 63) != 0 ? wa.exp : static_cast<std::int32_t>(rng_() % 2000) - 1000;
        const auto d = static_cast<std::int32_t>(rng_() % 72) - 4;
        return {structured(), exp - d, like ? wa.neg : !wa.neg};
      }
    }
  }

  // A full 64-bit significand, its low bits replaced by a run of zeros, a
  // run of ones, or a half, in three cases out of four.
  std::uint64_t structured() {
    std::uint64_t sig = rng_() | (1ULL << 63);
    const auto cut = static_cast<int>(1 + rng_() % 63);
    const std::uint64_t low = (1ULL << cut) - 1;
    switch (rng_() % 4) {
      case 0:
        return sig & ~low;
      case 1:
        return sig | low;
      case 2:
        return (sig & ~low) | (1ULL << (cut - 1));
      default:
        return sig;
    }
  }

  double decimal() {
    static const double tens[] = {1e-4, 1e-3, 1e-2, 1e-1, 1, 10, 100, 1e3, 1e4};
    const double v = static_cast<double>(rng_() % 100000) * tens[rng_() % 9];
    return (rng_() & 7) == 0 ? -v : v;
  }

  std::mt19937_64& rng() { return rng_; }

 private:
  std::mt19937_64 rng_;
};

TEST(StepsOfTheSums, TheSumRoundedToDoubleIsThatOfThePlainSequence) {
  SumOperands ops(21);
  int failures = 0, ties = 0;
  for (int i = 0; i < 1500000 && failures < 10; ++i) {
    const double a = ops.next_double();
    const softx b = ops.next_near(a);
    const softx sum = from_double(a) + b;
    // The ties of the second rounding, where the first one decides.
    if ((sum.sig >> 63) != 0 && (sum.sig & 0x7FF) == 0x400) ++ties;
    const double want = to_double(sum);
    const double got = sx::add_store(a, b);
    if (!same_double(got, want)) {
      ++failures;
      ADD_FAILURE() << std::hexfloat << a << " + " << show(b) << ": in one step " << got
                    << ", in two " << want;
    }
  }
  EXPECT_GT(ties, 10000) << "the operands meet the ties of the rounding to double";
}

// The sum of two doubles from their double sum and its error: against the
// plain sequence, on the operands above and on pairs of doubles whose sum
// lies near the midpoint between two doubles, on either side of it, at the
// half-place of the 64-bit rounding and beyond.
TEST(StepsOfTheSums, TheSumOfTwoDoublesIsThatOfThePlainSequence) {
  SumOperands ops(24);
  std::mt19937_64& rng = ops.rng();
  int failures = 0, moved = 0;
  for (int i = 0; i < 1500000 && failures < 10; ++i) {
    const double a = ops.next_double();
    double b = to_double(ops.next_near(a));
    const auto abits = std::bit_cast<std::uint64_t>(a);
    if (i % 2 == 0 && ((abits >> 52) & 0x7FF) - 60 < 0x7FF - 60) {
      // b = u (1/2 + k 2^-13 + j 2^-40) for a's last place u: a + b lies
      // within a few 64-bit places of the midpoint next to a, or on it.
      const double u = std::bit_cast<double>((abits & 0x7FF0000000000000) - (52ULL << 52));
      const double k = static_cast<double>(static_cast<int>(rng() % 9) - 4);
      const double j = static_cast<double>(static_cast<int>(rng() % 3) - 1);
      b = u * (0.5 + k * 0x1p-13 + j * 0x1p-40);
      if (rng() % 2 == 0) b = -b;
    }
    const double want = to_double(from_double(a) + from_double(b));
    const double got = sx::add_doubles(a, b);
    if (std::isfinite(a + b) && want != a + b) ++moved;
    if (!same_double(got, want)) {
      ++failures;
      ADD_FAILURE() << std::hexfloat << a << " + " << b << ": from the double sum " << got
                    << ", in the extended format " << want;
    }
  }
  EXPECT_GT(moved, 1000) << "sums where the two roundings differ from the one of a double sum";
}

// A running sum plus the product of two doubles from the double product and
// sum: against the plain sequence, on the operands above, on running sums
// of products, and on sums placed near the midpoint next to a double, where
// the error of the double sum meets the bound of the short path.
TEST(StepsOfTheSums, TheSumOfAProductIsThatOfThePlainSequence) {
  SumOperands ops(25);
  std::mt19937_64& rng = ops.rng();
  int failures = 0, moved = 0;
  double running = 0;
  for (int i = 0; i < 1500000 && failures < 10; ++i) {
    const double x = ops.next_double();
    const double y = i % 3 == 0 ? x : ops.next_double();
    double s = 0;
    switch (i % 4) {
      case 0:
        s = ops.next_double();
        break;
      case 1:  // a running sum of products of data
        if (i % 1000 == 1) running = 0;
        s = running;
        running = to_double(from_double(running) + from_double(ops.decimal()) * ops.decimal());
        break;
      default: {
        // s = d - x y + u (1/2 + k 2^-7) for a double d 2^5 to 2^20 times
        // larger than x y and its last place u: s + x y lies near the
        // midpoint above d, at up to 4 places of 2^-7 u from it.
        const double p = x * y;
        if (!std::isnormal(p)) break;
        const double d = std::ldexp(p, 5 + static_cast<int>(rng() % 16)) *
                         (1 + static_cast<double>(rng() >> 12) * 0x1p-52);
        const auto dbits = std::bit_cast<std::uint64_t>(d);
        const double u = std::bit_cast<double>((dbits & 0x7FF0000000000000) - (52ULL << 52));
        const double k = static_cast<double>(static_cast<int>(rng() % 9) - 4);
        s = d - p + u * (0.5 + k * 0x1p-7);
        break;
      }
    }
    const double want = to_double(from_double(s) + from_double(x) * from_double(y));
    const double got = sx::add_product(s, x, y);
    if (std::isfinite(s + x * y) && want != s + x * y) ++moved;
    if (!same_double(got, want)) {
      ++failures;
      ADD_FAILURE() << std::hexfloat << s << " + " << x << " * " << y
                    << ": from the double product and sum " << got << ", in the extended format "
                    << want;
    }
  }
  EXPECT_GT(moved, 1000) << "sums where the extended result is not the double sum";
}

TEST(StepsOfTheSums, TheProductOfTwoDoublesIsThatOfThePlainSequence) {
  SumOperands ops(22);
  int failures = 0;
  for (int i = 0; i < 1500000 && failures < 10; ++i) {
    const double x = ops.next_double();
    const double y = i % 3 == 0 ? x : ops.next_double();
    const softx want = from_double(x) * from_double(y);
    const softx got = sx::mul_double(x, y);
    if (!same(got, want)) {
      ++failures;
      ADD_FAILURE() << std::hexfloat << x << " * " << y << ": in one step " << show(got)
                    << ", in two " << show(want);
    }
  }
}

// ---------------------------------------------------------------- against the x87 format

#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))

// The x87 format in memory: the significand, then the sign and the 15-bit
// biased exponent.
softx from_x87(long double v) {
  unsigned char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  std::uint64_t sig = 0;
  std::uint16_t se = 0;
  std::memcpy(&sig, bytes, 8);
  std::memcpy(&se, bytes + 8, 2);
  const bool neg = (se >> 15) != 0;
  const int biased = se & 0x7FFF;
  if (biased == 0x7FFF) return {(sig << 1) == 0 ? 0u : 1u, softx::special, neg};
  if (biased == 0) return {sig, softx::emin, neg};
  return {sig, biased - 16383, neg};
}

long double to_x87(softx a) {
  std::uint64_t sig = a.sig;
  int biased = 0;
  if (a.exp == softx::special) {
    biased = 0x7FFF;
    sig = a.sig == 0 ? 1ULL << 63 : 3ULL << 62;
  } else if ((a.sig >> 63) != 0) {
    biased = a.exp + 16383;
  }
  const auto se = static_cast<std::uint16_t>((a.neg ? 0x8000 : 0) | biased);
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &sig, 8);
  std::memcpy(bytes + 8, &se, 2);
  long double v = 0;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

// Operands of every kind the statistics meet and the edges of the format.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  softx next() {
    switch (rng_() % 10) {
      case 0:  // any double, subnormal, infinite and NaN ones included
        return from_double(std::bit_cast<double>(rng_()));
      case 1:  // data: decimals of 2 to 5 digits, with a sign
        return from_double(decimal());
      case 2: {  // sums of squares and products of such data
        double sum = 0;
        for (int i = 0, n = 1 + static_cast<int>(rng_() % 40); i < n; ++i) {
          sum = to_double(from_double(sum) + from_double(decimal()) * decimal());
        }
        return from_double(sum);
      }
      case 3:  // counts
        return from_double(static_cast<double>(1 + rng_() % 32767));
      case 4:  // full 64-bit significands, moderate exponents
        return {rng_() | top, static_cast<std::int32_t>(rng_() % 200) - 100, sign()};
      case 5:  // few significant bits: exact results and ties
        return {(rng_() | top) & ~(~0ULL >> (1 + rng_() % 40)),
                static_cast<std::int32_t>(rng_() % 140) - 70, sign()};
      case 6:  // near the top of the range
        return {rng_() | top, softx::emax - static_cast<std::int32_t>(rng_() % 70), sign()};
      case 7:  // near the bottom, subnormal ones included
        if (rng_() % 3 == 0) return {rng_() >> (1 + rng_() % 63), softx::emin, sign()};
        return {rng_() | top, softx::emin + static_cast<std::int32_t>(rng_() % 70), sign()};
      case 8:  // near one, with all bits (cancellation)
        return {rng_() | top, static_cast<std::int32_t>(rng_() % 2), sign()};
      default:  // zeros and infinities, rarely
        return {0, rng_() % 2 == 0 ? softx::emin : softx::special, sign()};
    }
  }

  std::mt19937_64& rng() { return rng_; }

 private:
  static constexpr std::uint64_t top = 1ULL << 63;
  bool sign() { return (rng_() & 1) != 0; }
  double decimal() {
    static const double tens[] = {1e-4, 1e-3, 1e-2, 1e-1, 1, 10, 100, 1e3, 1e4};
    const double v = static_cast<double>(rng_() % 100000) * tens[rng_() % 9];
    return (rng_() & 7) == 0 ? -v : v;
  }
  std::mt19937_64 rng_;
};

constexpr int pairs = 1500000;

// One operation on a pair drawn from `Operands`, in both types, with the
// second operand a rounded double in a fifth of the pairs (the formulas'
// xreal-with-double form).
template <class Soft, class Native>
void compare(const char* what, std::uint64_t seed, Soft soft, Native native) {
  Operands ops(seed);
  int failures = 0;
  for (int i = 0; i < pairs && failures < 10; ++i) {
    softx a = ops.next();
    softx b = ops.next();
    if (i % 5 == 0) b = from_double(to_double(b));
    const softx got = soft(a, b);
    const softx want = from_x87(native(to_x87(a), to_x87(b)));
    if (!same(got, want)) {
      ++failures;
      ADD_FAILURE() << show(a) << " " << what << " " << show(b) << ": software " << show(got)
                    << ", x87 " << show(want);
    }
  }
}

TEST(SoftwareAgainstX87, Addition) {
  compare(
      "+", 1, [](softx a, softx b) { return a + b; },
      [](long double a, long double b) { return a + b; });
}

TEST(SoftwareAgainstX87, Subtraction) {
  compare(
      "-", 2, [](softx a, softx b) { return a - b; },
      [](long double a, long double b) { return a - b; });
}

TEST(SoftwareAgainstX87, Multiplication) {
  compare(
      "*", 3, [](softx a, softx b) { return a * b; },
      [](long double a, long double b) { return a * b; });
}

TEST(SoftwareAgainstX87, Division) {
  compare(
      "/", 4, [](softx a, softx b) { return a / b; },
      [](long double a, long double b) { return a / b; });
}

// Next to a power of 2 (and off it by one in the last place), minus values
// 60 to 130 places below it whose significands end in a few set bits or in
// a run of ones: the sticky bit of the alignment, against the x87 unit.
TEST(SoftwareAgainstX87, DifferencesWithOperandsFarApart) {
  const std::uint64_t top = 1ULL << 63;
  const std::uint64_t sigs[] = {top,   top | 1,   top | 2,           top | 3,
                                ~0ULL, ~0ULL - 1, top | (1ULL << 32)};
  for (std::int32_t e : {0, 1000, -16000}) {
    for (std::uint64_t asig : {top, top | 1}) {
      for (std::uint64_t bsig : sigs) {
        for (std::int32_t d = 60; d <= 130; ++d) {
          for (bool neg : {false, true}) {
            const softx a = {asig, e, neg}, b = {bsig, e - d, neg};
            ASSERT_TRUE(same(a - b, from_x87(to_x87(a) - to_x87(b))))
                << show(a) << " - " << show(b);
            ASSERT_TRUE(same(b - a, from_x87(to_x87(b) - to_x87(a))))
                << show(b) << " - " << show(a);
          }
        }
      }
    }
  }
}

TEST(SoftwareAgainstX87, TheOperatorsWithADoubleOnEitherSide) {
  Operands ops(5);
  for (int i = 0; i < 200000; ++i) {
    const softx a = ops.next();
    const double d = to_double(ops.next());
    const long double x = to_x87(a);
    ASSERT_TRUE(same(a + d, from_x87(x + d))) << show(a) << " + " << d;
    ASSERT_TRUE(same(a - d, from_x87(x - d))) << show(a) << " - " << d;
    ASSERT_TRUE(same(a * d, from_x87(x * d))) << show(a) << " * " << d;
    ASSERT_TRUE(same(a / d, from_x87(x / d))) << show(a) << " / " << d;
    ASSERT_TRUE(same(d - a, from_x87(d - x))) << d << " - " << show(a);
    ASSERT_TRUE(same(d / a, from_x87(d / x))) << d << " / " << show(a);
  }
}

TEST(SoftwareAgainstX87, RoundingToDouble) {
  Operands ops(6);
  std::mt19937_64& rng = ops.rng();
  int failures = 0;
  for (int i = 0; i < pairs && failures < 10; ++i) {
    softx a = ops.next();
    switch (i % 4) {
      case 0:  // the double subnormals, their edge and below
        if ((a.sig >> 63) != 0) a.exp = -1022 - static_cast<std::int32_t>(rng() % 70);
        break;
      case 1:  // the top of the double range: overflow
        if ((a.sig >> 63) != 0) a.exp = 1020 + static_cast<std::int32_t>(rng() % 6);
        break;
      case 2:  // ties between doubles and their neighbours
        a.sig = (a.sig & ~0x7FFULL) | (0x3FF + rng() % 3);
        break;
      default:
        break;
    }
    const double got = to_double(a);
    const double want = static_cast<double>(to_x87(a));
    const bool equal =
        std::isnan(want) ? std::isnan(got)
                         : std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want);
    if (!equal) {
      ++failures;
      ADD_FAILURE() << show(a) << ": software " << got << ", x87 " << want;
    }
  }
}

TEST(SoftwareAgainstX87, WideningAndTheSquareRootOfADouble) {
  std::mt19937_64 rng(7);
  int failures = 0;
  for (int i = 0; i < pairs && failures < 10; ++i) {
    std::uint64_t bits = rng();
    if (i % 3 == 0) bits >>= 12;  // subnormal doubles
    const double v = std::bit_cast<double>(bits);
    if (!same(from_double(v), from_x87(static_cast<long double>(v)))) {
      ++failures;
      ADD_FAILURE() << "widening " << v;
    }
    const double p = std::fabs(v);
    if (!same(sqrt_soft(p), from_x87(std::sqrt(static_cast<long double>(p))))) {
      ++failures;
      ADD_FAILURE() << "sqrt " << p << ": software " << show(sqrt_soft(p)) << ", x87 "
                    << show(from_x87(std::sqrt(static_cast<long double>(p))));
    }
  }
}

TEST(SoftwareAgainstX87, TheStepsOfTheSums) {
  SumOperands ops(23);
  int failures = 0;
  for (int i = 0; i < 1000000 && failures < 10; ++i) {
    const double a = ops.next_double();
    const softx b = ops.next_near(a);
    const double sum = sx::add_store(a, b);
    const auto sum87 = static_cast<double>(static_cast<long double>(a) + to_x87(b));
    if (!same_double(sum, sum87)) {
      ++failures;
      ADD_FAILURE() << std::hexfloat << a << " + " << show(b) << ": software " << sum << ", x87 "
                    << sum87;
    }
    const double c = to_double(b);
    const double sum2 = sx::add_doubles(a, c);
    const auto sum2_87 = static_cast<double>(static_cast<long double>(a) + c);
    if (!same_double(sum2, sum2_87)) {
      ++failures;
      ADD_FAILURE() << std::hexfloat << a << " + " << c << ": software " << sum2 << ", x87 "
                    << sum2_87;
    }
    const double x = ops.next_double();
    const double y = i % 3 == 0 ? x : ops.next_double();
    const double fused = sx::add_product(a, x, y);
    const auto fused87 =
        static_cast<double>(static_cast<long double>(a) + static_cast<long double>(x) * y);
    if (!same_double(fused, fused87)) {
      ++failures;
      ADD_FAILURE() << std::hexfloat << a << " + " << x << " * " << y << ": software " << fused
                    << ", x87 " << fused87;
    }
    const softx product = sx::mul_double(x, y);
    const softx product87 = from_x87(static_cast<long double>(x) * y);
    if (!same(product, product87)) {
      ++failures;
      ADD_FAILURE() << std::hexfloat << x << " * " << y << ": software " << show(product)
                    << ", x87 " << show(product87);
    }
  }
}

#endif

}  // namespace
