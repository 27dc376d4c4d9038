#include "input/number.h"

namespace eqreg {

namespace {

// The long form of a token: its significant digits, read again from the
// text, the first max_digits of them kept.
void fill_decimal(const NumberText& t, Decimal& dec) {
  dec.negative = t.negative;
  // The place of the point, exact: the shift and the digits of the text
  // are far within the bounds.
  long long point = t.shift;
  const char* const int_end = t.point != nullptr ? t.point : t.digits_end;
  for (const char* p = t.digits; p < t.digits_end; ++p) {
    if (p == t.point) continue;
    const bool after_point = p > int_end;
    const unsigned d = digit_of(*p);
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
  dec.point = add_point(point, t.exponent);
}

}  // namespace

Converted to_double(const NumberText& t, double& value) {
  if (t.count <= 19) {
    // The place of the last digit plus the written exponent.
    const long long q = add_point(t.shift - static_cast<long long>(t.frac), t.exponent);
    Converted status = Converted::ok;
    if (convert_short(t.w, q, t.negative, true, value, status)) return status;
  }
  Decimal dec;
  fill_decimal(t, dec);
  // Beyond 19 digits the first 19 significant ones may still decide;
  // otherwise only the exact conversion can.
  return t.count <= 19 ? convert_long(dec, value) : convert(dec, value);
}

}  // namespace eqreg
