// Number tokens convert to exactly the double that correct rounding gives:
// every text is checked bit for bit against the C library's strtod (the test
// runs in the "C" locale, and glibc's strtod rounds correctly; on Windows,
// whose C library does not round every long decimal correctly, against
// the C++ library's from_chars instead), by the block
// path (the token whole in the buffered block), by the one-token path (the
// token split across the end of a block, or read character by character),
// and at the end of the input.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "input/blockscan.h"
#include "input/decimal.h"
#include "input/tokens.h"
#include "textin.h"

namespace {

using namespace eqreg;

// The correctly rounded value of a decimal text; false when it lies beyond
// the largest double (a number token out of range).
bool reference(const std::string& text, double& value) {
#ifdef _WIN32
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);  // from_chars takes no "+"
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Which way the range was left: only a value beyond the largest double
    // is out of range as a number token; below the smallest it is zero.
    const bool large = std::strtod(text.c_str(), nullptr) != 0;
    value = large ? HUGE_VAL : 0.0;
    if (text[0] == '-') value = -value;
  }
#else
  value = std::strtod(text.c_str(), nullptr);
#endif
  return !std::isinf(value);
}

std::string hex(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

// How one scan of the text meets it.
enum class Path { block, split, by_character, at_end };

const char* name(Path path) {
  switch (path) {
    case Path::block:
      return "in the block";
    case Path::split:
      return "across the end of a block";
    case Path::by_character:
      return "character by character";
    case Path::at_end:
      return "at the end of the input";
  }
  return "";
}

// Scans `text` as one number token by `path`, then checks that the token
// was read whole and to the correctly rounded double.
::testing::AssertionResult scans_exactly(const std::string& text, Path path) {
  double want = 0;
  bool in_range = reference(text, want);
  // Before the token, white space that puts it where the path needs it.
  std::string before = "\n";
  if (path == Path::split) {
    std::size_t cut = 1 + text.size() / 2;  // bytes of the token in the first block
    before = std::string(TextIn::block_size - (cut % TextIn::block_size), ' ');
  }
  const std::string after = path == Path::at_end ? "" : "\n";
  const std::string input = before + text + after;
  TextIn in{std::string_view(input)};
  double got = 0;
  Scan scan = path == Path::by_character ? scan_number_by_character(in, got) : scan_number(in, got);
  const std::string where =
      "\"" + text.substr(0, 60) + (text.size() > 60 ? "..." : "") + "\" " + name(path);
  if (!in_range) {
    if (scan == Scan::range) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << " is beyond a double but was not refused";
  }
  if (scan != Scan::ok) return ::testing::AssertionFailure() << where << " was not read";
  for (char c : after) {
    if (in.get() != static_cast<unsigned char>(c))
      return ::testing::AssertionFailure() << where << " was not read whole";
  }
  if (in.get() != eqreg::eof)
    return ::testing::AssertionFailure() << where << " was not read whole";
  if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want)) {
    return ::testing::AssertionFailure()
           << where << " gave " << hex(got) << ", correct rounding gives " << hex(want);
  }
  return ::testing::AssertionSuccess();
}

// The token by every path; across a block's end only when `split` (that
// input is a block long).
::testing::AssertionResult converts_exactly(const std::string& text, bool split = true) {
  for (Path path : {Path::block, Path::split, Path::by_character, Path::at_end}) {
    if (path == Path::split && !split) continue;
    ::testing::AssertionResult r = scans_exactly(text, path);
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

// Checks each text, stopping after a few failures.
void expect_all_exact(const std::vector<std::string>& texts) {
  int failures = 0;
  for (const std::string& text : texts) {
    ::testing::AssertionResult r = converts_exactly(text);
    if (!r) {
      ADD_FAILURE() << r.message();
      if (++failures == 10) return;
    }
  }
}

// ---------------------------------------------------------------- exact decimals

// A non-negative integer in base 10^9, least significant limb first.
using Big = std::vector<std::uint32_t>;

void multiply(Big& a, std::uint32_t f) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : a) {
    std::uint64_t v = std::uint64_t{limb} * f + carry;
    limb = static_cast<std::uint32_t>(v % 1000000000u);
    carry = v / 1000000000u;
  }
  while (carry > 0) {
    a.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
    carry /= 1000000000u;
  }
}

std::string digits_of(const Big& a) {
  std::string s = std::to_string(a.back());
  for (std::size_t i = a.size() - 1; i-- > 0;) {
    std::string limb = std::to_string(a[i]);
    s += std::string(9 - limb.size(), '0') + limb;
  }
  return s;
}

// The exact decimal text of odd * 2^k: its digits and an exponent.
std::string exact_decimal(std::uint64_t odd, int k) {
  Big a{static_cast<std::uint32_t>(odd % 1000000000u),
        static_cast<std::uint32_t>(odd / 1000000000u % 1000000000u),
        static_cast<std::uint32_t>(odd / 1000000000000000000u)};
  while (a.size() > 1 && a.back() == 0) a.pop_back();
  if (k >= 0) {
    for (; k >= 29; k -= 29) multiply(a, 1u << 29);
    multiply(a, 1u << k);
    return digits_of(a);
  }
  // odd * 2^k = odd * 5^-k * 10^k
  int e = k;
  for (k = -k; k >= 13; k -= 13) multiply(a, 1220703125u);  // 5^13
  std::uint32_t rest = 1;
  for (; k > 0; --k) rest *= 5;
  multiply(a, rest);
  return digits_of(a) + "e" + std::to_string(e);
}

// The text of the point halfway between the double v (positive, finite)
// and the next one above it, exactly.
std::string halfway_above(double v) {
  auto bits = std::bit_cast<std::uint64_t>(v);
  int e = static_cast<int>(bits >> 52);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  if (e == 0) {
    e = 1;  // subnormal: m * 2^-1074
  } else {
    m |= std::uint64_t{1} << 52;
  }
  // v = m * 2^(e - 1075); halfway = (2m + 1) * 2^(e - 1076)
  return exact_decimal(2 * m + 1, e - 1076);
}

// The same text with its digits changed by one in the last place, up or
// down (the digits stay positive: a halfway point is never 1).
std::string nudged(const std::string& text, bool up) {
  std::string s = text;
  std::size_t i = s.find('e');
  i = i == std::string::npos ? s.size() : i;
  while (i-- > 0) {
    if (up ? s[i] != '9' : s[i] != '0') {
      s[i] = static_cast<char>(s[i] + (up ? 1 : -1));
      return s;
    }
    s[i] = up ? '0' : '9';
  }
  return "1" + s;  // all nines, carried up
}

// Digits and exponent of a text, with `zeros` zeros put after the digits
// (the exponent corrected) and then `tail`.
std::string padded(const std::string& text, std::size_t zeros, const std::string& tail) {
  std::size_t e = text.find('e');
  std::string digits = text.substr(0, e);
  long long exp = e == std::string::npos ? 0 : std::stoll(text.substr(e + 1));
  exp -= static_cast<long long>(zeros + tail.size());
  return digits + std::string(zeros, '0') + tail + "e" + std::to_string(exp);
}

TEST(ExactDecimal, ReferenceTextsAreRight) {
  // The helpers themselves, on values worked out by hand.
  EXPECT_EQ(exact_decimal(3, -1), "15e-1");
  EXPECT_EQ(exact_decimal(5, 3), "40");
  EXPECT_EQ(exact_decimal(1, -3), "125e-3");
  EXPECT_EQ(halfway_above(1.0), exact_decimal((std::uint64_t{1} << 53) + 1, -53));
  EXPECT_EQ(nudged("125e-3", true), "126e-3");
  EXPECT_EQ(nudged("1000", false), "0999");
  EXPECT_EQ(nudged("99e2", true), "100e2");
  EXPECT_EQ(padded("125e-3", 2, "1"), "125001e-6");
}

TEST(NumberConversion, EdgeCasesRoundCorrectly) {
  const char* const cases[] = {
      // Plain decimals as data files hold them.
      "0",
      "-0",
      "+0.000",
      "1",
      "0.1",
      "0.2",
      "0.3",
      "12.34",
      "99.9999",
      "1234.5678",
      "000123.4500",
      ".5",
      "5.",
      "-0.25",
      "+7.125",
      // Significands around 2^53: exact, a tie to even down, a tie to even
      // up, and just past a tie.
      "9007199254740992",
      "9007199254740993",
      "9007199254740995",
      "9007199254740993.0000000000000000001",
      // 19 digits hold the tie exactly; a 20th decides it, either way.
      "9007199254740993.000",
      "9007199254740993.0001",
      "9007199254740992.9999",
      "900719925474099.3",
      "9.007199254740993e15",
      // A significand above 2^53 that rounds on its own, then again when
      // scaled, lands one step off: 900719925474099.5 is a double itself.
      "900719925474099.5",
      "90071992547409.95",
      // 19 and 20 significant digits, beyond a 64-bit integer.
      "1844674407370955161.5",
      "18446744073709551615",
      "18446744073709551616",
      "99999999999999999999",
      "12345678901234567890.123",
      // Powers of ten at and beyond those a double holds exactly.
      "1e22",
      "1e23",
      "1.5e22",
      "1e-22",
      "1e-23",
      "123.456e20",
      "123.456e-20",
      "0.000001234",
      "0.0000000000000000000000001234",
      "1234000000000000000000000000",
      // The ends of the range: largest double, a tie above it, beyond it;
      // smallest normal, subnormals, half the smallest subnormal and just
      // above it.
      "1.7976931348623157e308",
      "1.7976931348623158e308",
      "1.7976931348623159e308",
      "1e309",
      "-1e400",
      "2.2250738585072014e-308",
      "2.2250738585072011e-308",
      "4.9406564584124654e-324",
      "2.4703282292062327e-324",
      "2.4703282292062328e-324",
      "1e-330",
      "-1e-400",
      // Texts of more digits than any double needs, whose last digits
      // decide the rounding.
      "0.1000000000000000055511151231257827021181583404541015625",
      "0.1000000000000000055511151231257827021181583404541015624",
      "0.1000000000000000055511151231257827021181583404541015626",
      // Exponents with leading zeros and signs.
      "1e+0005",
      "1E-0005",
      "-2.5E+02",
  };
  for (const char* text : cases) EXPECT_TRUE(converts_exactly(text));
}

TEST(NumberConversion, LongDigitStringsRoundCorrectly) {
  // A tie between two doubles written out in full, then the same with a
  // non-zero digit far beyond the first 800: only that digit decides.
  std::string tie = "9007199254740993";
  EXPECT_TRUE(converts_exactly(tie + "." + std::string(900, '0')));
  EXPECT_TRUE(converts_exactly(tie + "." + std::string(900, '0') + "1"));
  EXPECT_TRUE(converts_exactly(tie + std::string(900, '0') + "e-900"));
  EXPECT_TRUE(converts_exactly(tie + std::string(900, '0') + "1e-901"));
  EXPECT_TRUE(converts_exactly("0." + std::string(400, '0') + "1e420"));
  EXPECT_TRUE(converts_exactly(std::string(1000, '9') + "e-1000"));
}

TEST(NumberConversion, RandomDecimalsOfDataFilesConvertExactly) {
  // Values with 1 to 19 significant digits and 0 to 8 decimals, as
  // measurements are written, with an exponent now and then.
  std::mt19937_64 rnd(20261222);
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 10; ++i) {
    int digits = 1 + static_cast<int>(rnd() % 19);
    std::string text;
    if (rnd() % 4 == 0) text += (rnd() % 2 == 0) ? "-" : "+";
    std::string mantissa;
    for (int d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + rnd() % 10);
    int decimals = static_cast<int>(rnd() % 9);
    if (decimals >= digits)
      mantissa.insert(0, static_cast<std::size_t>(decimals - digits + 1), '0');
    std::size_t point = mantissa.size() - static_cast<std::size_t>(decimals);
    text += mantissa.substr(0, point);
    text += '.';
    text += mantissa.substr(point);
    if (rnd() % 8 == 0) {
      text += 'e';
      text += std::to_string(static_cast<int>(rnd() % 61) - 30);
    }
    if (!converts_exactly(text, i % 16 == 0)) {
      ADD_FAILURE() << converts_exactly(text).message();
      ++failures;
    }
  }
}

TEST(NumberConversion, RandomDoublesWrittenInEveryFormComeBack) {
  // Doubles of every magnitude written shortest, to 17 significant digits
  // and to fewer; each text must give its correctly rounded double.
  std::mt19937_64 rnd(53);
  int failures = 0;
  for (int i = 0; i < 100000 && failures < 10; ++i) {
    double v = std::bit_cast<double>(rnd());
    if (!std::isfinite(v)) continue;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string texts[3] = {std::string(buf, res.ptr), "", ""};
    std::snprintf(buf, sizeof buf, "%.17e", v);
    texts[1] = buf;
    std::snprintf(buf, sizeof buf, "%.*e", static_cast<int>(rnd() % 16), v);
    texts[2] = buf;
    for (const std::string& text : texts) {
      if (!converts_exactly(text, i % 16 == 0)) {
        ADD_FAILURE() << converts_exactly(text).message();
        ++failures;
      }
    }
  }
}

// Doubles of every magnitude: normal, subnormal, the least and the
// largest, and values as data hold them.
std::vector<double> sample_doubles(std::size_t count) {
  std::mt19937_64 rnd(1075);
  std::vector<double> v = {5e-324, 1e-323, 2.2250738585072009e-308, 2.2250738585072014e-308,
                           1.0,    0.1,    9007199254740992.0,      1.7976931348623155e308};
  while (v.size() < count) {
    std::uint64_t bits = rnd() & 0x7FFFFFFFFFFFFFFFu;
    switch (rnd() % 4) {
      case 0:
        bits &= 0x000FFFFFFFFFFFFFu;  // subnormal
        break;
      case 1:
        bits =
            (bits & 0x000FFFFFFFFFFFFFu) | (std::uint64_t{1019 + rnd() % 10} << 52);  // 0.01 to 100
        break;
      default:
        break;
    }
    double d = std::bit_cast<double>(bits);
    if (std::isfinite(d) && d != 0 && d < 1.7976931348623157e308) v.push_back(d);
  }
  return v;
}

TEST(NumberConversion, HalfwayPointsRoundToEvenAndTheirNeighboursAway) {
  // The exact point halfway between two doubles rounds to the even one;
  // one unit above or below it in its last digit, it rounds away. Past 800
  // digits only the kept digits and whether any later digit is non-zero
  // decide: a tie with 900 zeros after it is still a tie, and with a "1"
  // after those zeros it is above the tie.
  std::vector<std::string> texts;
  for (double v : sample_doubles(300)) {
    std::string tie = halfway_above(v);
    texts.push_back(tie);
    texts.push_back(nudged(tie, true));
    texts.push_back(nudged(tie, false));
    texts.push_back(padded(tie, 900, ""));
    texts.push_back(padded(tie, 900, "1"));
    texts.push_back(padded(nudged(tie, false), 900, "9"));
  }
  expect_all_exact(texts);
}

TEST(NumberConversion, TokensLongerThanTheOneTokenPathHoldsAtOnce) {
  // The one-token path keeps a few thousand characters of a token; beyond
  // them it drops the digits that cannot change the value. Halfway points
  // (and a unit below them) with thousands of zeros after them, before the
  // point and after it, stay ties; a "1" among or after those zeros rounds
  // them up, wherever it stands past the first 800 digits, even where the
  // digits about it are dropped. Leading zeros before the point and after
  // it, and those of an exponent, are dropped too, and a run of digits
  // beyond the kept ones counts for its place.
  const std::string zeros(5000, '0');
  std::vector<std::string> texts;
  for (double v : sample_doubles(24)) {
    for (const std::string& tie : {halfway_above(v), nudged(halfway_above(v), false)}) {
      const std::size_t digits = tie.find('e') == std::string::npos ? tie.size() : tie.find('e');
      // The zeros, then what follows them: the "1" as the 801st, 802nd or
      // 1100th significant digit, or after all the zeros.
      const std::pair<std::size_t, std::string> tails[] = {
          {5000, ""},
          {5000, "1"},
          {800 - digits, "1" + zeros},
          {801 - digits, "1" + zeros},
          {1099 - digits, "1" + zeros},
      };
      for (const auto& [count, tail] : tails) {
        std::string whole = padded(tie, count, tail);  // digits and zeros before the point
        texts.push_back(whole);
        // The same digits with the point after the first of them.
        std::size_t e = whole.find('e');
        long long exp = std::stoll(whole.substr(e + 1)) + static_cast<long long>(e) - 1;
        texts.push_back(whole.substr(0, 1) + "." + whole.substr(1, e - 1) + "e" +
                        std::to_string(exp));
        // And after leading zeros.
        texts.push_back("0." + zeros + whole.substr(0, e) + "e" + std::to_string(exp + 5001 + 1));
      }
    }
  }
  const std::string digits = [] {
    std::string d;
    std::mt19937_64 rnd(5);
    for (int i = 0; i < 6000; ++i) d += static_cast<char>('0' + rnd() % 10);
    return d;
  }();
  texts.insert(texts.end(), {
                                zeros + "123.5",
                                "-" + zeros + "." + zeros + "25e" + zeros + "5003",
                                "1.5e" + zeros + "3",
                                "1.5E-" + zeros + "3",
                                "1.5e+" + zeros + "9999999999999999999999",
                                "0." + zeros,
                                "1" + digits + "e-6000",
                                digits + "." + digits + "e-6000",
                                "." + zeros + digits + "e5200",
                                digits + zeros + "e-300",
                                "9" + digits + zeros + "e-10700",
                            });
  expect_all_exact(texts);
}

TEST(NumberConversion, SignificandsOf17To1200Digits) {
  // Random digits of every length, with the point anywhere and exponents
  // that reach from subnormals to overflow.
  std::mt19937_64 rnd(800);
  std::vector<std::string> texts;
  for (int i = 0; i < 600; ++i) {
    std::size_t n = 17 + rnd() % (i % 3 == 0 ? 1200 : 40);
    std::string t;
    for (std::size_t d = 0; d < n; ++d) t += static_cast<char>('0' + rnd() % 10);
    if (rnd() % 2 == 0) t.insert(rnd() % n, ".");
    long long exp = static_cast<long long>(rnd() % 700) - 350 - static_cast<long long>(n / 2);
    texts.push_back(t + "e" + std::to_string(exp));
  }
  // 17 to 19 digits: the product alone decides, or leaves it to the exact
  // conversion; 20 digits with 19 equal leading ones.
  for (int i = 0; i < 2000; ++i) {
    std::string t = std::to_string(rnd() % 9000000000000000000u + 1000000000000000000u);
    t = t.substr(0, 17 + i % 3);
    texts.push_back(t + "e" + std::to_string(static_cast<int>(rnd() % 660) - 340));
    texts.push_back(t + (i % 2 == 0 ? "1" : "9") + "e" +
                    std::to_string(static_cast<int>(rnd() % 20) - 10));
  }
  expect_all_exact(texts);
}

TEST(NumberConversion, ExponentsAtTheLimitsAndLongZeroRuns) {
  const std::string zeros(100000, '0');
  expect_all_exact({
      "1e308",
      "1.7976931348623157e308",
      "17976931348623158e292",
      "1.7976931348623158079e308",
      "1e-324",
      "2.4703282292062327e-324",
      "2.4703282292062328e-324",
      "7.4109846876186982e-324",
      "2.2250738585072011e-308",
      "2.2250738585072012e-308",
      "4.9406564584124654e-324",
      "1e-400",
      "-1e-400",
      "1e400",
      "1e+999999999999999999999999",
      "1e-999999999999999999999999",
      "0e999999999999999999999999",
      "0.0e-999999999999999999999999",
      "0." + zeros + "1e100001",                  // 0.1
      "0." + zeros + "17976931348623157e100309",  // the largest double
      "0." + zeros + "1e-300",                    // below half the least subnormal
      "1" + zeros + "e-100000",                   // 1
      "1" + zeros + "e-99692",                    // 1e308
      zeros + "1",                                // leading zeros are no digits
      "." + zeros + "5e100001",                   // 0.5
  });
}

TEST(NumberConversion, WrittenExponentAndPlaceOfTheDigitsAddBeforeTheyAreHeld) {
  // "0.", a billion and five zeros, then "1e1000000005" is 0.1: the place
  // of the digits and the written exponent are added first, and only their
  // sum is held within bounds. The scanner counts the zeros one by one into
  // the place of the point; these are the sums it then forms.
  Decimal d;
  d.nd = 1;
  d.d[0] = 1;
  d.point = add_point(-1000000005, 1000000005);
  double v = 0;
  ASSERT_EQ(convert(d, v), Converted::ok);
  EXPECT_EQ(v, 0.1);

  // Exponents of any length saturate, and so does the sum, far beyond any
  // place a text can reach, in both directions.
  long long e = 0;
  for (int i = 0; i < 40; ++i) e = push_exponent_digit(e, 9);
  EXPECT_EQ(e, max_point);
  EXPECT_EQ(add_point(max_point, max_point), max_point);
  EXPECT_EQ(add_point(-max_point, -max_point), -max_point);
  EXPECT_EQ(add_point(-max_point + 5, max_point), 5);
  d.point = add_point(max_point, -max_point + 1);  // 0.1 * 10^1
  ASSERT_EQ(convert(d, v), Converted::ok);
  EXPECT_EQ(v, 1.0);
  d.point = add_point(-max_point, -7);
  ASSERT_EQ(convert(d, v), Converted::ok);
  EXPECT_EQ(v, 0.0);
  d.point = add_point(max_point, 7);
  EXPECT_EQ(convert(d, v), Converted::range);

#ifndef _WIN32
  // The same arithmetic through the scanners, on three million zeros read
  // from a pipe (made by a POSIX shell).
  std::FILE* pipe =
      popen("printf '0.'; head -c 3000005 /dev/zero | tr '\\0' 0; printf '1e3000005\\n'", "r");
  ASSERT_NE(pipe, nullptr);
  TextIn in(pipe);
  v = 0;
  EXPECT_EQ(scan_number(in, v), Scan::ok);
  EXPECT_EQ(v, 0.1);
  EXPECT_EQ(in.get(), '\n');
  EXPECT_EQ(in.get(), eqreg::eof);
  pclose(pipe);
#endif
}

TEST(NumberConversion, PairsByTheBlockPathAndTheirLines) {
  // Pairs as the reader takes them: as many as the block path can, then
  // one by the token scan, over several blocks, CR LF line ends and X and Y
  // on lines of their own now and then. Every value and every line must be
  // the one the text holds.
  std::mt19937_64 rnd(2);
  std::vector<std::string> values;
  std::vector<long> lines;
  std::string text;
  long line = 1;
  for (int i = 0; i < 12000; ++i) {
    double v = (rnd() % 2 == 0 ? 1 : -1) *
               std::ldexp(static_cast<double>(rnd() >> 11), -53 + static_cast<int>(rnd() % 20));
    char buf[64];
    switch (rnd() % 4) {
      case 0:
        std::snprintf(buf, sizeof buf, "%.3f", v);
        break;
      case 1:
        std::snprintf(buf, sizeof buf, "%.17g", v);
        break;
      case 2:
        std::snprintf(buf, sizeof buf, "%.15e", v);
        break;
      default:
        std::snprintf(buf, sizeof buf, "%.25f", v);
        break;
    }
    values.emplace_back(buf);
    lines.push_back(line);
    text += buf;
    if (i % 2 == 0 && rnd() % 8 != 0) {
      text += rnd() % 2 == 0 ? " " : "\t";
    } else {
      text += rnd() % 2 == 0 ? "\n" : "\r\n";
      ++line;
    }
  }
  TextIn in{std::string_view(text)};
  std::vector<double> got;
  std::vector<long> got_lines;
  auto each = [&](double x, double y, long xline, long yline) {
    got.push_back(x);
    got.push_back(y);
    got_lines.push_back(xline);
    got_lines.push_back(yline);
  };
  long by_block = 0;
  while (got.size() < values.size()) {
    by_block += scan_pairs(in, static_cast<long>(values.size() - got.size()) / 2, each);
    if (got.size() == values.size()) break;
    for (int k = 0; k < 2; ++k) {
      double v = 0;
      ASSERT_EQ(scan_number(in, v), Scan::ok) << "value " << got.size();
      got.push_back(v);
      got_lines.push_back(in.line());
    }
  }
  EXPECT_GT(by_block, 5000) << "most pairs go by the block path";
  EXPECT_LT(by_block, 6000) << "some pairs stand across the end of a block";
  int failures = 0;
  for (std::size_t i = 0; i < values.size() && failures < 10; ++i) {
    double want = std::strtod(values[i].c_str(), nullptr);
    if (std::bit_cast<std::uint64_t>(got[i]) != std::bit_cast<std::uint64_t>(want) ||
        got_lines[i] != lines[i]) {
      ADD_FAILURE() << "value " << i << " \"" << values[i] << "\" on line " << lines[i] << ": got "
                    << hex(got[i]) << " on line " << got_lines[i];
      ++failures;
    }
  }
  int c = in.get();
  EXPECT_TRUE(c == '\n') << "the last line end stays";
}

// ---------------------------------------------------------------- long tokens through the reader
// Number tokens with more digits than the conversion keeps come out as the C library's correctly
// rounded conversion of the same text.

TEST(LongNumberToken, ConvertsAsTheWholeText) {
  const std::string zeros(900, '0');
  std::string digits;
  for (int i = 0; i < 90; ++i) digits += "1234567890";
  // The 752 significant digits of 2^-1075, half the least subnormal double.
  const std::string tie =
      "24703282292062327208828439643411068618252990130716238221279284125033775363510437"
      "59326499181808179961898982823477228588654633283551779698981993873980053909390631"
      "50356595155702263922908583924491051844359318028499365361525003193704576782492193"
      "65623669863658480757001585769269903706311928279558551332927834338409351978015531"
      "24659726357957462276646527282722005637400648549997709659947045402082816622623785"
      "73934507363390079677619305775067401763246736009689513405355374585166611342237666"
      "78604162159680461914467291840300530057530849048765391711386591646239524912623653"
      "88187963623937328042389101867234849766823508986338858792562830275599565752445550"
      "72551893136908362547791869486679949683240497058210285131854513962138377228261454"
      "37693412532098591327667236328125";
  const std::vector<std::string> texts = {
      "1." + zeros + "1",                // just above 1
      "1." + zeros + "0",                // 1
      "-2." + zeros + "7",               // just below -2
      digits + "e-880",                  // 900 digits, about 12.3
      "0." + digits,                     // 900 fractional digits
      "." + zeros + digits + "e905",     // leading zeros after the point
      digits + "." + digits + "e-1700",  // beyond the kept digits on both sides
      "9" + zeros + "e-600",             // about 9e300
      "4940656458412465441765687928682213723651" + zeros + "e-1263",  // the least subnormal
      tie + "e-1075",                           // exactly half the least subnormal: rounds to 0
      tie + std::string(900, '0') + "1e-1976",  // a hair above half: rounds up
  };
  for (const std::string& text : texts) {
    eqreg::TextIn in{std::string_view(text)};
    double v = -1;
    ASSERT_EQ(eqreg::scan_number(in, v), eqreg::Scan::ok) << text.substr(0, 40);
    EXPECT_EQ(in.get(), eqreg::eof) << "the whole token is taken: " << text.substr(0, 40);
    EXPECT_EQ(v, std::strtod(text.c_str(), nullptr)) << text.substr(0, 40);
  }
}

}  // namespace
