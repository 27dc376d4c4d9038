// The software logarithm against MPFR: every value tested is the logarithm
// correctly rounded to 64 bits (nearest, ties to even), both from the short
// path with its fallback and from the accurate path alone.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "stats/softx.h"

namespace {

using namespace eqreg;

class Reference {
 public:
  Reference() {
    mpfr_init2(arg_, 53);
    mpfr_init2(log_, 64);
    mpfr_init2(got_, 64);
  }
  ~Reference() {
    mpfr_clear(arg_);
    mpfr_clear(log_);
    mpfr_clear(got_);
  }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  // Whether log_soft(v), and the accurate path it falls back on, give ln v
  // correctly rounded to 64 bits.
  bool correct(double v) {
    mpfr_set_d(arg_, v, MPFR_RNDN);
    mpfr_log(log_, arg_, MPFR_RNDN);
    return equal(log_soft(v)) && equal(sx::log_accurate(v));
  }

 private:
  bool equal(softx s) {
    if (s.sig == 0) return mpfr_zero_p(log_) != 0;
    mpfr_set_ui_2exp(got_, static_cast<unsigned long>(s.sig), s.exp - 63, MPFR_RNDN);
    if (s.neg) mpfr_neg(got_, got_, MPFR_RNDN);
    return mpfr_equal_p(got_, log_) != 0;
  }

  mpfr_t arg_, log_, got_;
};

void expect_correct(Reference& ref, double v, const char* what) {
  EXPECT_TRUE(ref.correct(v)) << what << ": ln " << std::hexfloat << v << std::defaultfloat << " ("
                              << v << ") is not correctly rounded";
}

TEST(SoftwareLogarithmAgainstMpfr, TheEdges) {
  static_assert(sizeof(unsigned long) == 8, "the significand goes to MPFR as an unsigned long");
  Reference ref;
  for (int k = -1074; k <= 1023; ++k) expect_correct(ref, std::ldexp(1.0, k), "a power of 2");
  // Next to 1 on both sides, where the result is r (1 - r/2 + ...).
  double up = 1, down = 1;
  for (int i = 0; i < 2000; ++i) {
    up = std::nextafter(up, 2.0);
    down = std::nextafter(down, 0.0);
    expect_correct(ref, up, "just above 1");
    expect_correct(ref, down, "just below 1");
  }
  for (int e = -52; e < 0; ++e) {
    expect_correct(ref, 1 + std::ldexp(1.0, e), "1 + 2^e");
    expect_correct(ref, 1 - std::ldexp(1.0, e - 1), "1 - 2^(e-1)");
  }
  // The bounds of the reduction intervals, 1 + (i +- 1/2)/128, and their
  // neighbours, in several binades.
  for (int i = 0; i <= 256; ++i) {
    for (int k : {-1070, -1, 0, 1, 700}) {
      const double b = std::ldexp(1 + i / 256.0, k);
      expect_correct(ref, b, "an interval bound");
      expect_correct(ref, std::nextafter(b, 0.0), "below an interval bound");
      expect_correct(ref, std::nextafter(b, INFINITY), "above an interval bound");
    }
  }
  for (double v : {DBL_TRUE_MIN, 2 * DBL_TRUE_MIN, DBL_MIN, std::nextafter(DBL_MIN, 0.0), DBL_MAX,
                   std::numbers::sqrt2, std::numbers::e, 10.0, 7285.0, 19143.0}) {
    expect_correct(ref, v, "an edge value");
  }
}

TEST(SoftwareLogarithmAgainstMpfr, RandomValues) {
  Reference ref;
  std::mt19937_64 rng(13);
  int failures = 0;
  auto check = [&](double v, const char* what) {
    if (!ref.correct(v) && ++failures <= 10) expect_correct(ref, v, what);
  };
  static const double tens[] = {1e-4, 1e-3, 1e-2, 1e-1, 1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  for (int i = 0; i < 400000; ++i) {
    // Any positive finite double.
    const double any = std::bit_cast<double>(rng() % 0x7FF0000000000000);
    if (any != 0) check(any, "a double");
    // Data values of 1 to 5 significant digits.
    check(static_cast<double>(1 + rng() % 99999) * tens[rng() % 11] / 10, "a data value");
    // Within 2^-20 of 1, all bits random.
    if (i % 2 == 0)
      check(1 + std::ldexp(static_cast<double>(rng() >> 11), -73) - 0x1p-21, "near 1");
  }
  EXPECT_EQ(failures, 0);
}

// Values whose logarithm lies within 2^21 units of 2^-116 of a midpoint
// between two 64-bit values, so close that the short sum, rounded as it
// stands, would give the wrong neighbour: its guard must leave them to the
// accurate path. Found by a search of 10^8 random values within 2^-12 of 1,
// where such values are least rare (a logarithm near 2^-12 has its last
// place at 2^-76, so that 2^21 units span a larger part of it), and two
// within 2^-8 of 1; each is checked here to lie that close to a midpoint.
TEST(SoftwareLogarithmAgainstMpfr, ValuesNextToAMidpoint) {
  static const double values[] = {0x1.0009dcd57c7e5p+0, 0x1.00043417a1118p+0, 0x1.0007580e68125p+0,
                                  0x1.000aebd41451dp+0, 0x1.000e75d719bd6p+0, 0x1.00beaf521703bp+0,
                                  0x1.ffe36812c925cp-1, 0x1.ffebcabdfecacp-1, 0x1.fff0202856742p-1,
                                  0x1.fff72f26b24f6p-1, 0x1.ffc218e6a13aep-1};
  Reference ref;
  mpfr_t arg, exact, rest;
  mpfr_init2(arg, 53);
  mpfr_init2(exact, 300);
  mpfr_init2(rest, 300);
  for (double v : values) {
    mpfr_set_d(arg, v, MPFR_RNDN);
    mpfr_log(exact, arg, MPFR_RNDN);
    mpfr_abs(exact, exact, MPFR_RNDN);
    // |ln v| = t 2^(e - 64) with t in [2^63, 2^64): the distance of t's
    // fraction from 1/2, in units of 2^-116.
    const mpfr_exp_t e = mpfr_get_exp(exact);
    mpfr_mul_2si(exact, exact, 64 - e, MPFR_RNDN);
    mpfr_frac(rest, exact, MPFR_RNDN);
    mpfr_sub_d(rest, rest, 0.5, MPFR_RNDN);
    mpfr_mul_2si(rest, rest, e + 52, MPFR_RNDN);
    EXPECT_LT(std::fabs(mpfr_get_d(rest, MPFR_RNDN)), 0x1p21)
        << std::hexfloat << v << ": ln v is not next to a midpoint";
    expect_correct(ref, v, "next to a midpoint");
  }
  mpfr_clear(arg);
  mpfr_clear(exact);
  mpfr_clear(rest);
}

// The short path rounds its fixed-point sum only where an error of 2^21
// units (of 2^-116) cannot change the result: the sum must stay within
// that of ln v. Measured here on values of every kind, against ln v to 300
// bits.
TEST(SoftwareLogarithmAgainstMpfr, TheShortSumStaysWithinItsBound) {
  mpfr_t arg, exact, sum;
  mpfr_init2(arg, 53);
  mpfr_init2(exact, 300);
  mpfr_init2(sum, 300);
  std::mt19937_64 rng(14);
  static const double tens[] = {1e-4, 1e-3, 1e-2, 1e-1, 1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  double worst = 0;
  int measured = 0;
  for (int i = 0; i < 600000; ++i) {
    double v = 0;
    switch (i % 3) {
      case 0:  // any positive normal double
        v = std::bit_cast<double>(0x0010000000000000 + rng() % 0x7FE0000000000000);
        break;
      case 1:  // data values of 1 to 5 significant digits
        v = static_cast<double>(1 + rng() % 99999) * tens[rng() % 11] / 10;
        break;
      default:  // within 2^-7 of 1, where the reductions leave r alone
        v = 1 + std::ldexp(static_cast<double>(rng() >> 11), -60) - 0x1p-8;
        break;
    }
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const sx::log_reduction red = sx::log_reduce(static_cast<std::int32_t>(bits >> 52),
                                                 (bits & ((1ULL << 52) - 1)) | (1ULL << 52));
    if (red.k == 0 && red.j == 0 && (red.i == 0 || red.i == 128)) continue;  // the accurate path's
    const u128 s = sx::log_sum(red);
    // The two's complement sum, exactly.
    mpfr_set_si(sum, static_cast<long>(s.hi), MPFR_RNDN);
    mpfr_mul_2ui(sum, sum, 64, MPFR_RNDN);
    mpfr_add_ui(sum, sum, static_cast<unsigned long>(s.lo), MPFR_RNDN);
    mpfr_set_d(arg, v, MPFR_RNDN);
    mpfr_log(exact, arg, MPFR_RNDN);
    mpfr_mul_2ui(exact, exact, 116, MPFR_RNDN);
    mpfr_sub(sum, sum, exact, MPFR_RNDN);
    const double error = std::fabs(mpfr_get_d(sum, MPFR_RNDN));
    if (error > worst) worst = error;
    ++measured;
    if (error >= 0x1p21) {
      ADD_FAILURE() << "ln " << std::hexfloat << v << ": the short sum is " << error
                    << " units away";
      break;
    }
  }
  std::printf("the short sum's largest error: 2^%.2f units of 2^-116 on %d values\n",
              std::log2(worst), measured);
  EXPECT_GT(measured, 500000);
  mpfr_clear(arg);
  mpfr_clear(exact);
  mpfr_clear(sum);
}

}  // namespace
