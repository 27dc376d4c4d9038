// The report's fixed-point conversions, as the program renders them,
// against two references: the C library's printf, which renders them
// correctly rounded on this platform (random doubles of every magnitude,
// exact ties, the extremes), and the correctly rounded decimal of each
// double computed here in integer arithmetic, a reference that owes nothing
// to the C library of the platform the tests run on (the conversions %.2lf
// to %.6lf of the report's rows).
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "report/render.h"

// ---------------------------------------------------------------- against printf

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

// ---------------------------------------------------------------- against integer arithmetic

namespace {

// A natural number in base 2^32, least significant word first.
using Big = std::vector<std::uint32_t>;

void trim(Big& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

void mul_small(Big& a, std::uint32_t m) {
  std::uint64_t carry = 0;
  for (std::uint32_t& w : a) {
    std::uint64_t p = std::uint64_t{w} * m + carry;
    w = static_cast<std::uint32_t>(p);
    carry = p >> 32;
  }
  if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
}

void add_one(Big& a) {
  for (std::uint32_t& w : a) {
    if (++w != 0) return;
  }
  a.push_back(1);
}

bool bit(const Big& a, unsigned i) {
  return i / 32 < a.size() && ((a[i / 32] >> (i % 32)) & 1U) != 0;
}

bool any_below(const Big& a, unsigned n) {  // any of bits 0 .. n-1 set
  for (unsigned i = 0; i < n / 32 && i < a.size(); ++i) {
    if (a[i] != 0) return true;
  }
  return n % 32 != 0 && n / 32 < a.size() && (a[n / 32] & ((1U << (n % 32)) - 1)) != 0;
}

Big shifted(const Big& a, int by) {  // a * 2^by, or floor(a / 2^-by)
  Big r;
  if (by >= 0) {
    r.assign(static_cast<std::size_t>(by) / 32, 0);
    std::uint32_t carry = 0;
    const unsigned s = static_cast<unsigned>(by) % 32;
    for (std::uint32_t w : a) {
      r.push_back(s == 0 ? w : (w << s) | carry);
      carry = s == 0 ? 0 : w >> (32 - s);
    }
    r.push_back(carry);
  } else {
    const unsigned n = static_cast<unsigned>(-by);
    for (std::size_t i = n / 32; i < a.size(); ++i) {
      std::uint64_t lo = a[i], hi = i + 1 < a.size() ? a[i + 1] : 0;
      r.push_back(static_cast<std::uint32_t>(((hi << 32) | lo) >> (n % 32)));
    }
  }
  trim(r);
  return r;
}

std::string decimal(Big a) {
  std::string digits;
  while (!a.empty()) {
    std::uint64_t rem = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
      std::uint64_t cur = (rem << 32) | a[i];
      a[i] = static_cast<std::uint32_t>(cur / 1000000000U);
      rem = cur % 1000000000U;
    }
    trim(a);
    for (int k = 0; k < 9; ++k) {
      digits.insert(digits.begin(), static_cast<char>('0' + rem % 10));
      rem /= 10;
    }
  }
  std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// `v` with `places` digits after the point, rounded to nearest with ties to
// even, as C99's %.Nf writes it.
std::string fixed(double v, int places) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = biased == 0 ? -1074 : biased - 1075;  // v = m * 2^e
  if (biased != 0) m |= std::uint64_t{1} << 52;
  Big n{static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(m >> 32)};
  trim(n);
  for (int i = 0; i < places; ++i) mul_small(n, 10);
  Big q;
  if (e >= 0) {
    q = shifted(n, e);
  } else {
    const unsigned k = static_cast<unsigned>(-e);
    q = shifted(n, e);
    const bool half = bit(n, k - 1);
    const bool more = any_below(n, k - 1);
    if (half && (more || (!q.empty() && (q[0] & 1U) != 0))) add_one(q);
  }
  std::string d = decimal(q);
  if (d.size() <= static_cast<std::size_t>(places))
    d.insert(0, static_cast<std::size_t>(places) + 1 - d.size(), '0');
  if (places > 0) d.insert(d.size() - static_cast<std::size_t>(places), ".");
  return (negative ? "-" : "") + d;
}

std::string printed(const char* format, double v) {
  std::string out;
  eqreg::render(out, format, v);
  return out;
}

TEST(ReportNumbers, TheReferenceRoundsAsWorkedByHand) {
  // Exact ties go to the even digit; anything above a tie goes up.
  EXPECT_EQ(fixed(0.125, 2), "0.12");
  EXPECT_EQ(fixed(0.375, 2), "0.38");
  EXPECT_EQ(fixed(2.0625, 3), "2.062");
  EXPECT_EQ(fixed(-0.0078125, 6), "-0.007812");
  EXPECT_EQ(fixed(0.1, 5), "0.10000");
  EXPECT_EQ(fixed(1e21, 2), "1000000000000000000000.00");
  EXPECT_EQ(fixed(0.0, 3), "0.000");
  EXPECT_EQ(fixed(5e-324, 6), "0.000000");
  EXPECT_EQ(fixed(1.0 / 3, 4), "0.3333");
  EXPECT_EQ(fixed(2.675, 2), "2.67") << "2.675 is stored just below the tie";
}

TEST(ReportNumbers, EveryConversionOfTheReportIsCorrectlyRounded) {
  std::mt19937_64 random(20261223);
  std::uniform_real_distribution<double> digits(0, 1);
  std::vector<double> values;
  for (int i = 0; i < 40000; ++i) {
    // Data-like magnitudes, 1e-8 to 1e16, either sign.
    double v = std::pow(10.0, -8 + 24 * digits(random)) * (i % 2 == 0 ? 1 : -1);
    values.push_back(v);
    // Exact ties and their neighbours: multiples of 2^-k for k = 1 to 12.
    double tie = std::ldexp(static_cast<double>(random() % 200001), -1 - i % 12);
    values.push_back(tie);
    values.push_back(std::nextafter(tie, 0.0));
    values.push_back(std::nextafter(tie, 1e300));
    // Any finite double at all, the largest included.
    double any = std::bit_cast<double>(random());
    if (std::isfinite(any)) values.push_back(any);
  }
  int wrong = 0;
  for (double v : values) {
    for (int places = 2; places <= 6; ++places) {
      const std::string format = "%." + std::to_string(places) + "lf";
      std::string want = fixed(v, places);
      if (printed(format.c_str(), v) != want && ++wrong <= 10) {
        ADD_FAILURE() << std::hexfloat << v << " under " << format << ": printed "
                      << printed(format.c_str(), v) << ", correctly rounded " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << values.size() * 5 << " conversions";
}

TEST(ReportNumbers, WidthsSignsAndZerosAsInTheRows) {
  EXPECT_EQ(printed("%-12.4lf|", -1.5), "-1.5000     |");
  EXPECT_EQ(printed("%15.3lf|", 1234.5675), "       1234.568|") << "1234.5675 is stored above";
  EXPECT_EQ(printed("%8.2lf|", -0.004), "   -0.00|") << "a negative value keeps its sign";
  EXPECT_EQ(printed("%-10.5lf|", 0.0), "0.00000   |");
}

}  // namespace
