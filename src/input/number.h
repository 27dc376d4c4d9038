// The grammar of a number token, read in one place: an optional sign; decimal
// digits with at most one decimal point among them; an optional exponent of
// "E" or "e", an optional sign and digits.
//
// The reading is split in two passes. The grammar pass, parse_number, reads
// the token over a range of bytes into a NumberText: where it ends, its sign,
// its digits as an integer and the place of its point, and where its digits
// stand. The conversion pass, to_double, makes the nearest double of that:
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
  const char* end;         // past the token; its start when no number token stands there
  const char* digits;      // the first digit of the significand (or its point)
  const char* point;       // the decimal point, or null
  const char* digits_end;  // past the significand's last digit
  std::uint64_t w;         // the significand's digits as an integer, modulo 2^64 beyond 19
  std::size_t count;       // the significand's digits, leading zeros included; 0: no number
  std::size_t frac;        // of them, those after the point
  long long exponent;      // the written exponent, held within +-max_point
  long long shift;         // a power of ten the digits stand scaled by (the one-token path's)
  bool negative;
  // The scan reached the end of the range: the bytes after it could continue
  // the token, or make one. `end` is then where the token ends if nothing
  // follows.
  bool open;
};

// The grammar pass over [p, end), where a NUL (or any byte that continues no
// token) stands at `end`.
EQREG_INLINE NumberText parse_number(const char* p, const char* end) {
  NumberText t;
  t.negative = false;
  t.shift = 0;
  const char* const start = p;
  // The first digit, read once: the commonest token begins with one.
  std::uint64_t w = digit_of(*p);
  if (w <= 9) {
    t.digits = p;
    p = digit_run(p + 1, w);
  } else {
    w = 0;
    if (*p == '-' || *p == '+') t.negative = *p++ == '-';
    t.digits = p;
    p = digit_run(p, w);
  }
  std::size_t count = static_cast<std::size_t>(p - t.digits);
  t.frac = 0;
  t.point = nullptr;
  if (*p == '.') {
    t.point = p;
    const char* const first = ++p;
    p = digit_run(p, w);
    t.frac = static_cast<std::size_t>(p - first);
    count += t.frac;
  }
  t.w = w;
  t.count = count;
  t.digits_end = p;
  t.exponent = 0;
  if (count == 0) {
    // A sign or a point alone begins no number.
    t.end = start;
    t.open = p == end;
    return t;
  }
  bool open = false;
  if ((*p | 0x20) == 'e') {
    const char* q = p + 1;
    bool eneg = false;
    if (*q == '-' || *q == '+') eneg = *q++ == '-';
    if (digit_of(*q) <= 9) {
      long long e = 0;
      for (unsigned d; (d = digit_of(*q)) <= 9; ++q)
        e = push_exponent_digit(e, static_cast<int>(d));
      t.exponent = eneg ? -e : e;
      p = q;
    } else {
      // No exponent digits: the number ends before the "E", unless the
      // digits stand beyond the range.
      open = q == end;
    }
  }
  t.end = p;
  t.open = open || p == end;
  return t;
}

// The conversion pass: the nearest double to a token read whole.
Converted to_double(const NumberText& t, double& value);

}  // namespace eqreg
