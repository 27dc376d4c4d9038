// The grammar of a number token, read in one place: an optional sign; decimal
// digits with at most one decimal point among them; an optional exponent of
// "E" or "e", an optional sign and digits.
//
// The reading is split in two passes. The grammar pass, parse_number, reads
// the token from its first byte to the first one that cannot continue it
// (the NUL after a block or a buffer is one) into a NumberText: where it
// ends, its sign, its digits as an integer and the place of its point, and
// where its digits stand. The conversion pass, to_double, makes the nearest
// double of that:
// the 64x64-bit product of decimal.h where the digits number at most 19 and
// the product decides, the exact conversion on the digits (the long form,
// filled from the text only then) otherwise. Every path of the reader goes
// through both: the scan over the block in place, and the one-token path,
// which gathers the characters of a token and parses what it gathered.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/decimal.h"

// These scans are inlined into their callers where the compiler allows it.
#if defined(__GNUC__)
#define EQREG_INLINE [[gnu::always_inline]] inline
#else
#define EQREG_INLINE inline
#endif

namespace eqreg {

// The digit value of a byte, above 9 for any other byte.
EQREG_INLINE unsigned digit_of(char c) { return static_cast<unsigned char>(c) - 48u; }

// Past the run of digits at `p`, each added into `w` (modulo 2^64 beyond
// 19 of them); two digits a step.
EQREG_INLINE const char* digit_run(const char* p, std::uint64_t& w) {
  for (;;) {
    const unsigned d0 = digit_of(p[0]);
    if (d0 > 9) return p;
    const unsigned d1 = digit_of(p[1]);
    if (d1 > 9) {
      w = w * 10 + d0;
      return p + 1;
    }
    w = w * 100 + (d0 * 10 + d1);
    p += 2;
  }
}

// What the grammar pass reads of a number token.
struct NumberText {
  const char* end;         // past the token; with no number, past the sign and point
  const char* digits_end;  // past the significand's last digit
  std::uint64_t w;         // the significand's digits as an integer, modulo 2^64 beyond 19
  std::size_t count;       // the significand's digits, leading zeros included; 0: no number
  std::size_t frac;        // of them, those after the point
  long long exponent;      // the written exponent, held within +-max_point
  bool negative;
  bool point;          // a decimal point stands among the digits
  unsigned char past;  // how far past `end` the scan read: an "E" and its sign without digits

  // The significand's first digit, or its point.
  const char* digits() const { return digits_end - count - (point ? 1 : 0); }
  // Whether the scan reached the end of the range: the bytes after it could
  // continue the token, or make one. `end` is then where the token ends if
  // nothing follows.
  bool open(const char* range_end) const { return end + past == range_end; }
};

// The grammar pass, in its two parts: the significand (a sign, digits and
// a point), then the exponent that may follow it.
EQREG_INLINE NumberText parse_significand(const char* p) {
  bool negative = false;
  // The first digit, read once: the commonest token begins with one.
  std::uint64_t w = digit_of(*p);
  const char* first = p;
  if (w <= 9) {
    p = digit_run(p + 1, w);
  } else {
    w = 0;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    first = p;
    p = digit_run(p, w);
  }
  std::size_t count = static_cast<std::size_t>(p - first);
  std::size_t frac = 0;
  bool point = false;
  if (*p == '.') {
    point = true;
    first = ++p;
    p = digit_run(p, w);
    frac = static_cast<std::size_t>(p - first);
    count += frac;
  }
  return {p, p, w, count, frac, 0, negative, point, 0};
}

EQREG_INLINE void parse_exponent(NumberText& t) {
  // A sign or a point alone begins no number, and takes no exponent.
  if (t.count == 0 || (*t.end | 0x20) != 'e') return;
  const char* q = t.end + 1;
  bool eneg = false;
  if (*q == '-' || *q == '+') eneg = *q++ == '-';
  if (digit_of(*q) > 9) {
    // Without digits, the number ends before the "E"; the scan stops after it.
    t.past = static_cast<unsigned char>(q - t.end);
    return;
  }
  long long e = 0;
  for (unsigned d; (d = digit_of(*q)) <= 9; ++q) e = push_exponent_digit(e, static_cast<int>(d));
  t.exponent = eneg ? -e : e;
  t.end = q;
}

EQREG_INLINE NumberText parse_number(const char* p) {
  NumberText t = parse_significand(p);
  parse_exponent(t);
  return t;
}

// The exact conversion of the digits [digits, digits_end), with their point
// among them, times 10^exponent; `short_one` when they number at most 19.
Converted to_double_long(const char* digits, const char* digits_end, long long exponent,
                         bool negative, bool short_one, double& value);

// The conversion pass: the nearest double to a token read whole, whose
// digits stand scaled by 10^shift. Up to 19 digits, the product decides as a
// rule; the long form is filled otherwise.
EQREG_INLINE Converted to_double(const NumberText& t, double& value, long long shift = 0) {
  // No bound is needed: the exponent is held within +-max_point, and the
  // shift and the digits are no more than a text holds.
  const long long exponent = t.exponent + shift;
  if (t.count <= 19) {
    // The place of the last digit plus the written exponent.
    const long long q = exponent - static_cast<long long>(t.frac);
    Converted status = Converted::ok;
    if (convert_by_product(t.w, q, t.negative, true, value, status)) return status;
  }
  return to_double_long(t.digits(), t.digits_end, exponent, t.negative, t.count <= 19, value);
}

}  // namespace eqreg
