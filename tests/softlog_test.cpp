// The software logarithm: its special values on every target, and, where
// the compiler's long double is the x87 format, how often its stored double
// differs from that of the x87 `logl` on values of the magnitudes data have.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>

#include "stats/softx.h"

namespace {

using namespace eqreg;

TEST(SoftwareLogarithm, SpecialValues) {
  const softx one = log_soft(1.0);
  EXPECT_EQ(one.sig, 0u) << "ln 1 is exactly 0";
  EXPECT_FALSE(one.neg) << "ln 1 is +0";
  EXPECT_EQ(to_double(log_soft(0.0)), -INFINITY) << "ln 0";
  EXPECT_EQ(to_double(log_soft(-0.0)), -INFINITY) << "ln -0";
  EXPECT_EQ(to_double(log_soft(INFINITY)), INFINITY) << "ln infinity";
  EXPECT_TRUE(std::isnan(to_double(log_soft(-1.0)))) << "ln -1";
  EXPECT_TRUE(std::isnan(to_double(log_soft(NAN)))) << "ln NaN";
  // Values whose logarithm is a double: e^0 only, so check the scale by
  // the powers of 2 against k ln 2 to double precision.
  for (int k : {-1074, -1022, -1, 1, 2, 10, 1023}) {
    EXPECT_NEAR(to_double(log_soft(std::ldexp(1.0, k))), k * 0.69314718055994530942,
                std::fabs(k) * 2e-16)
        << "ln 2^" << k;
  }
  EXPECT_NEAR(to_double(log_soft(DBL_MAX)), 709.782712893383973096, 1e-13) << "ln DBL_MAX";
  EXPECT_NEAR(to_double(log_soft(DBL_TRUE_MIN)), -744.440071921381262315, 1e-13)
      << "ln of the least subnormal";
}

#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))

// Data values: 1 to 5 significant digits, from 10^-4 to 10^6.
double data_value(std::mt19937_64& rng) {
  static const double tens[] = {1e-4, 1e-3, 1e-2, 1e-1, 1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  const double digits = static_cast<double>(1 + rng() % 99999);
  return digits * tens[rng() % 11] / 10;
}

TEST(SoftwareLogarithm, DiffersFromTheX87LogarithmRarelyOnceStored) {
  std::mt19937_64 rng(12);
  constexpr int values = 1000000;
  int differ = 0, far = 0;
  for (int i = 0; i < values; ++i) {
    const double v = data_value(rng);
    const double soft = to_double(log_soft(v));
    const double x87 = static_cast<double>(std::log(static_cast<long double>(v)));
    if (soft != x87) {
      ++differ;
      // Only the last place of the double may differ.
      if (std::nextafter(soft, x87) != x87) ++far;
    }
  }
  const double rate = static_cast<double>(differ) / values;
  std::printf("stored logarithms differing from the x87 ones: %d of %d (%.2f in 10,000)\n", differ,
              values, rate * 1e4);
  EXPECT_LE(rate, 2e-4) << differ << " of " << values << " differ";
  EXPECT_EQ(far, 0) << "differences beyond the last place";
}

#endif

}  // namespace
