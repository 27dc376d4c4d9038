// The report's conversions against the C library's printf, which renders
// the same conversions correctly rounded on this platform: random doubles
// of every magnitude, exact ties, the extremes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "report/render.h"

namespace eqreg {
namespace {

std::string reference(const char* format, double v) {
  char buf[2048];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::string ours(const char* format, double v) {
  std::string s;
  render(s, format, v);
  return s;
}

// Every conversion of the report's lines, and a few others.
const char* const formats[] = {"%-12.4lf", "%-8.3lf", "%-10.3lf", "%-10.5lf", "%8.2lf", "%15.3lf",
                               "%15.5lf",  "%12.6lf", "%.0f",     "%f",       "%3.1f",  "%-1.9f"};

TEST(Render, FixedPointAgreesWithTheCLibrary) {
  std::mt19937_64 rng(20261223);
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> exponent(-12, 20);
  for (int i = 0; i < 200000; ++i) {
    double v;
    switch (i % 3) {
      case 0:  // any double at all
        do {
          std::uint64_t b = bits(rng);
          std::memcpy(&v, &b, sizeof v);
        } while (!std::isfinite(v));
        break;
      case 1:  // the magnitudes of data and their sums
        v = unit(rng) * std::pow(10.0, exponent(rng));
        break;
      default:  // values with few binary digits: many exact ties
        v = std::ldexp(static_cast<double>(bits(rng) % 100000) - 50000, -(i % 24));
        break;
    }
    const char* f = formats[i % (sizeof formats / sizeof *formats)];
    ASSERT_EQ(ours(f, v), reference(f, v)) << f << " of " << std::hexfloat << v;
  }
}

TEST(Render, Extremes) {
  const double values[] = {0.0,          -0.0,  DBL_MAX,        -DBL_MAX,   DBL_MIN,
                           DBL_TRUE_MIN, 0.125, 0.375,          2.5,        -0.00005,
                           0.00015,      1e22,  1e23,           123456.5,   0.5,
                           1.5,          -0.5,  999999.9999995, 1e15 + 0.3, 4503599627370497.5};
  for (double v : values) {
    for (const char* f : formats) EXPECT_EQ(ours(f, v), reference(f, v)) << f << " of " << v;
  }
}

TEST(Render, StringsIntegersAndText) {
  std::string s;
  render(s, "%-7s|%-4d|%4d|%48s|%%|%s", "FEMALE", -12, 1000, "", "x");
  char buf[256];
  std::snprintf(buf, sizeof buf, "%-7s|%-4d|%4d|%48s|%%|%s", "FEMALE", -12, 1000, "", "x");
  EXPECT_EQ(s, buf);
}

}  // namespace
}  // namespace eqreg
