#include "input/number.h"

namespace eqreg {

Converted to_double_long(const char* digits, const char* digits_end, long long exponent,
                         bool negative, bool short_one, double& value) {
  // The long form: the significant digits, the first max_digits of them
  // kept, and the place of the point, exact (the digits of a text are far
  // within its bounds) until the exponent is added.
  Decimal dec;
  dec.negative = negative;
  long long point = 0;
  bool after_point = false;
  for (const char* p = digits; p < digits_end; ++p) {
    const unsigned d = digit_of(*p);
    if (d > 9) {
      after_point = true;
      continue;
    }
    if (dec.nd == 0 && d == 0) {
      // A leading zero is no significant digit; after the point it moves it.
      if (after_point) --point;
      continue;
    }
    if (dec.nd < max_digits) {
      dec.d[dec.nd++] = static_cast<unsigned char>(d);
    } else if (d != 0) {
      dec.truncated = true;
    }
    if (!after_point) ++point;
  }
  dec.point = add_point(point, exponent);
  // Beyond 19 digits the first 19 significant ones may still decide;
  // otherwise only the exact conversion can.
  return short_one ? convert_by_digits(dec, value) : convert(dec, value);
}

}  // namespace eqreg
