// The native logarithm, taken inline by the x87 instructions, against the C
// library's logl that it stands for: the same bits for every positive
// double, at the edges of the two ways it is taken and at random.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "stats/xreal.h"

namespace {

#if !EQREG_SOFTWARE_ARITHMETIC
// The 80 bits of an x87 value.
bool same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

TEST(NativeLog, GivesTheBitsOfLogl) {
  auto check = [](double v) {
    ASSERT_TRUE(same_bits(eqreg::xlog(v), logl(static_cast<long double>(v)))) << std::hexfloat << v;
  };
  // Where the way of taking it changes (|v - 1| = 0.29), 1 itself, and the
  // ends of the range.
  for (double v : {0.71, 1.29, 1.0, 0.5, 2.0, 0x1p-1074, 0x1p-1022, 1.7976931348623157e308}) {
    double below = v, above = v;
    for (int i = 0; i < 50; ++i) {
      check(below = std::nextafter(below, 0.0));
      check(above = std::nextafter(above, INFINITY));
    }
    check(v);
  }
  std::mt19937_64 rng(7);
  for (int i = 0; i < 2000000; ++i) {
    std::uint64_t bits = rng() >> 1;  // a positive double, or NaN/infinity
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && v > 0) check(v);
    check(0.5 + 1.5 * static_cast<double>(rng() >> 11) * 0x1p-53);  // about 1
  }
}
#endif

}  // namespace
