// The conversion of a decimal number to the nearest double, rounding to
// nearest with ties to even, in integer arithmetic alone: the result is the
// same on every platform and in every locale.
//
// A number is taken as its significant digits and the place of its decimal
// point. Up to 19 digits go through one or two 64x64-bit products with a
// table of powers of five; the rare cases that product cannot decide, and
// longer numbers whose 19 leading digits do not decide, go through an exact
// conversion on the decimal digits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace eqreg {

// Significant digits kept of a number. A decimal number needs at most 768
// significant digits to decide its nearest double; later digits matter only
// as to whether any of them is non-zero.
inline constexpr std::size_t max_digits = 800;

// The place of the decimal point is kept within these bounds: far beyond
// the range of a double, and far beyond the length of any text, so that the
// place of the digits plus a written exponent is exact wherever it matters.
inline constexpr long long max_point = 1LL << 61;

// a + b, held within +-max_point; a and b lie within those bounds already.
constexpr long long add_point(long long a, long long b) {
  long long s = a + b;
  if (s > max_point) return max_point;
  if (s < -max_point) return -max_point;
  return s;
}

// e * 10 + digit, held within max_point, for the digits of an exponent.
constexpr long long push_exponent_digit(long long e, int digit) {
  return e >= max_point / 10 ? max_point : e * 10 + digit;
}

// A decimal number: 0.d[0]d[1]...d[nd-1] times 10^point, the first digit
// not zero (nd == 0 for zero).
struct Decimal {
  bool negative = false;
  bool truncated = false;  // a non-zero digit stood beyond the kept ones
  std::size_t nd = 0;
  long long point = 0;
  unsigned char d[max_digits];  // digit values 0 to 9
};

// The powers of ten that are exact doubles.
inline constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The commonest case of data files: w * 10^q where w and 10^|q| are both
// exact doubles, so that one correctly rounded division or multiplication
// gives the nearest double. False when they are not.
inline bool convert_by_division(std::uint64_t w, long long q, bool negative, double& value) {
  if (w > (std::uint64_t{1} << 53) || q < -22 || q > 22) return false;
  auto m = static_cast<double>(static_cast<std::int64_t>(w));
  double v = q < 0 ? m / exact_powers_of_ten[-q] : m * exact_powers_of_ten[q];
  value = negative ? -v : v;
  return true;
}

enum class Converted {
  ok,     // the value is the nearest double (zero or subnormal below the range)
  range,  // the magnitude is beyond the largest double
};

// w * 10^q with w below 2^64, as the nearest double; false when this
// conversion cannot decide and the exact one must (when w is not zero and
// q lies where a double can be). `exact` says that w holds all the digits;
// when it does not, the value lies strictly between w and w + 1 times 10^q.
bool convert_by_product(std::uint64_t w, long long q, bool negative, bool exact, double& value,
                        Converted& status);

// The exact conversion of all the kept digits; modifies `dec`.
Converted convert_by_digits(Decimal& dec, double& value);

// The number whose significant digits are `dec`, by the shortest route.
Converted convert(Decimal& dec, double& value);

}  // namespace eqreg
