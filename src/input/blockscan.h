// The block path of the number scan, inline for the reader's loop over the
// pairs: the bytes of the current block are scanned in place, up to the NUL
// that stands after them, and anything but plain white space and a number
// in range that ends within the block is left to the one-token path.
#pragma once

#include <cstdint>

#include "input/decimal.h"
#include "input/textio.h"
#include "input/tokens.h"

// These scans are inlined into their callers where the compiler allows it.
#if defined(__GNUC__)
#define EQREG_INLINE [[gnu::always_inline]] inline
#else
#define EQREG_INLINE inline
#endif

namespace eqreg {

// A number token standing whole in [p, end), known to be of the number
// form, converted digit by digit.
Scan convert_text(const char* p, const char* end, double& value);

namespace blockscan {

// The digit value of a byte, above 9 for any other byte.
EQREG_INLINE unsigned digit_of(char c) { return static_cast<unsigned char>(c) - 48u; }

// Past the white space at `p`, counting its line feeds; stops at the NUL
// after the block like at any other character that is not white space.
EQREG_INLINE const char* skip_blanks(const char* p, long& lines) {
  // The commonest white space between two values: one blank, or one line
  // feed.
  if (*p == ' ') {
    ++p;
  } else if (*p == '\n') {
    ++p;
    ++lines;
  }
  for (;; ++p) {
    char c = *p;
    if (c > ' ') return p;  // the common case first: the next token
    if (c == ' ' || c == '\t') continue;
    if (c == '\n') {
      ++lines;
      continue;
    }
    if (c < 9 || c > 13) return p;
  }
}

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

// The block path: a number token at `p` that ends before `end`, and whose
// value lies in the range of a double. Returns the end of the token, or null
// when the one-token path must decide. `end` holds the NUL.
EQREG_INLINE const char* quick_number(const char* p, const char* end, double& value) {
  const char* const start = p;
  bool neg = false;
  const char* first = p;
  // The first digit, read once: the commonest token begins with one.
  std::uint64_t w = digit_of(*p);
  if (w <= 9) {
    p = digit_run(p + 1, w);
  } else {
    w = 0;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
    first = p;
    p = digit_run(p, w);
  }
  std::size_t digits = static_cast<std::size_t>(p - first);
  std::size_t frac = 0;
  if (*p == '.') {
    const char* point = ++p;
    p = digit_run(p, w);
    frac = static_cast<std::size_t>(p - point);
    digits += frac;
  }
  if (digits - 1 < 15 && static_cast<unsigned char>(*p) <= ' ') {
    // A plain decimal of 1 to 15 digits ended by white space, the
    // commonest value: w is below 2^53 and 10^frac exact, so one division
    // rounds correctly. The NUL at the end of the block is no white space.
    if (p == end) return nullptr;  // the token may go on in the next block
    double v = static_cast<double>(static_cast<std::int64_t>(w)) / exact_powers_of_ten[frac];
    value = neg ? -v : v;
    return p;
  }
  if (digits == 0) return nullptr;  // no number, or not one the block path reads
  long long e = 0;
  if ((*p | 0x20) == 'e') {
    const char* q = p + 1;
    bool eneg = false;
    if (*q == '-' || *q == '+') eneg = *q++ == '-';
    if (digit_of(*q) <= 9) {
      for (unsigned d; (d = digit_of(*q)) <= 9; ++q)
        e = push_exponent_digit(e, static_cast<int>(d));
      if (eneg) e = -e;
      p = q;
    } else if (q == end) {
      return nullptr;  // the exponent's digits may stand in the next block
    }
  }
  if (p == end) return nullptr;
  const long long q = e - static_cast<long long>(frac);
  Converted status = Converted::ok;
  if (digits <= 19 && convert_short(w, q, neg, true, value, status)) {
    return status == Converted::ok ? p : nullptr;
  }
  // Longer significands, and the rare cases the product leaves open.
  return convert_text(start, p, value) == Scan::ok ? p : nullptr;
}

}  // namespace blockscan

// The pairs that stand whole in the current block, at most `count`, by
// the block path: each is taken, then handed to `each(x, y, xline, yline)`
// with the lines of its two values. Returns how many were handed on; the
// next pair, if any, is left to scan_number.
template <class Each>
long scan_pairs(TextIn& in, long count, Each&& each) {
  using namespace blockscan;
  const char* const end = in.end();
  const char* p = in.begin();
  long line = in.line();
  // The bytes of the pairs handed on are taken once, when the scan ends,
  // whether it ends here or by a refusal from `each`.
  struct Take {
    TextIn& in;
    const char*& p;
    long& line;
    ~Take() { in.take_to(p, line); }
  } take{in, p, line};
  long done = 0;
  while (done < count) {
    double x, y;  // set by quick_number whenever it returns a token's end
    long xline = line;
    const char* q = quick_number(skip_blanks(p, xline), end, x);
    if (q == nullptr) break;
    long yline = xline;
    q = quick_number(skip_blanks(q, yline), end, y);
    if (q == nullptr) break;
    p = q;
    line = yline;
    ++done;
    each(x, y, xline, yline);
  }
  return done;
}

}  // namespace eqreg
