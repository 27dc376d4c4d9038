// The block path of the number scan, inline for the reader's loop over the
// pairs: the bytes of the current block are read in place by the grammar
// pass, up to the NUL that stands after them, and anything but plain white
// space and a number in range that ends within the block is left to
// scan_number.
#pragma once

#include <cstdint>

#include "input/number.h"
#include "textin.h"

namespace eqreg {

namespace blockscan {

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

// A number token at `p` that ends before `end`, and whose value lies in
// the range of a double. Returns the end of the token, or null when
// scan_number must decide. `end` holds the NUL. The exponent is read only
// where the digits do not end at white space, which begins no exponent.
EQREG_INLINE const char* quick_number(const char* p, const char* end, double& value) {
  NumberText t = parse_significand(p);
  if (t.count - 1 < 15 && static_cast<unsigned char>(*t.end) <= ' ') {
    // A plain decimal of 1 to 15 digits ended by white space (so without
    // an exponent), the commonest value: w is below 2^53 and 10^frac exact,
    // so one division rounds correctly. The NUL at the end of the block is
    // no white space.
    if (t.end == end) return nullptr;  // the token may go on in the next block
    double v = static_cast<double>(static_cast<std::int64_t>(t.w)) / exact_powers_of_ten[t.frac];
    value = t.negative ? -v : v;
    return t.end;
  }
  parse_exponent(t);
  if (t.count == 0 || t.open(end)) return nullptr;  // no number, or one that may go on
  return to_double(t, value) == Converted::ok ? t.end : nullptr;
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
