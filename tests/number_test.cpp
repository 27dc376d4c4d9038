// Number tokens convert to exactly the double that correct rounding gives:
// every text is checked bit for bit against the standard library's
// conversion (std::from_chars, and strtod where from_chars only says that
// the value left the range).
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "input/textio.h"
#include "input/tokens.h"

namespace {

using namespace eqreg;

// The correctly rounded value of a decimal text; false when it lies beyond
// the largest double (a number token out of range).
bool reference(const std::string& text, double& value) {
  // from_chars takes no leading "+".
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  EXPECT_EQ(end, text.data() + text.size()) << text;
  if (ec == std::errc()) return true;
  errno = 0;
  value = std::strtod(text.c_str(), nullptr);
  return !std::isinf(value);
}

// Scans `text` as one number token, followed by `after` (what ends the
// token in the file); the failure message names the text.
::testing::AssertionResult scans_exactly(const std::string& text, const std::string& after) {
  double want = 0;
  bool in_range = reference(text, want);
  const std::string input = text + after;
  TextIn in{std::string_view(input)};
  double got = 0;
  Scan scan = scan_number(in, got);
  const std::string where =
      "\"" + text + "\"" + (after.empty() ? " at the end of the file" : " before a line end");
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
    char g[40], w[40];
    std::snprintf(g, sizeof g, "%a", got);
    std::snprintf(w, sizeof w, "%a", want);
    return ::testing::AssertionFailure()
           << where << " gave " << g << ", correct rounding gives " << w;
  }
  return ::testing::AssertionSuccess();
}

// The token at the end of the file, and with a line end after it.
::testing::AssertionResult converts_exactly(const std::string& text) {
  ::testing::AssertionResult last = scans_exactly(text, "");
  if (!last) return last;
  return scans_exactly(text, "\n");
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
    if (!converts_exactly(text)) {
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
      if (!converts_exactly(text)) {
        ADD_FAILURE() << converts_exactly(text).message();
        ++failures;
      }
    }
  }
}

}  // namespace
