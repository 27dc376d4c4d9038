#include "input/tokens.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "input/blockscan.h"
#include "input/number.h"
#include "texts.h"

namespace eqreg {

using blockscan::skip_blanks;

namespace {

// The token as written, for messages: its first 32 characters, then "..."
// when it has more. `head` holds at least its first 32.
std::string written(std::string_view head, std::size_t length) {
  if (length <= 32) return std::string(head.substr(0, length));
  return std::string(head.substr(0, 32)) + "...";
}

// The characters of a number token on the one-token path, gathered one by
// one as the reader takes them, for the grammar pass.
//
// A token may run to millions of characters, all but a few of them digits,
// and only some of its digits can change its value: a leading zero (which
// before the point is nothing and after it only moves the place of the
// digits), a digit beyond the first max_digits significant ones (which
// counts only as to whether it is zero), and an exponent digit beyond the
// ones its value is held within. So whenever the buffer fills, its runs of
// digits are written again without those: the leading zeros are dropped
// (all but the last when every digit is zero), the digits beyond the first
// max_digits + 1 are dropped and the last one kept stands for all of them
// (1 if any was not zero), the exponent becomes its value, and `shift`
// counts the powers of ten the dropped digits took with them. What the
// grammar pass then reads of the buffer, and of anything gathered after it,
// is the same as it would read of the whole text, and the buffer never
// holds much more than twice max_digits after being written again.
class Gathered {
 public:
  Gathered() { buf_[0] = '\0'; }

  // The characters so far, with the NUL after them that the grammar pass
  // stops at.
  const char* begin() const { return buf_; }
  const char* end() const { return buf_ + n_; }
  long long shift() const { return shift_; }
  // How many characters were gathered, and the first of them, as written.
  std::size_t length() const { return length_; }
  std::string_view head() const { return {head_, length_ < sizeof head_ ? length_ : sizeof head_}; }

  void push(char c) {
    if (length_ < sizeof head_) head_[length_] = c;
    ++length_;
    if (n_ == capacity) compress();
    buf_[n_++] = c;
    buf_[n_] = '\0';
  }

 private:
  static constexpr std::size_t capacity = 4096;
  static constexpr std::size_t kept = max_digits + 1;
  static_assert(capacity > 2 * kept + 32, "the digits kept leave room in the buffer");

  // The buffer, an open beginning of a token, written again.
  void compress() {
    const NumberText t = parse_number(begin());
    char* const int_out = buf_ + (t.digits() - buf_);  // the sign stays as it is
    const char* const point = t.point ? t.digits_end - t.frac - 1 : t.digits_end;
    std::size_t zeros = 0;
    std::size_t cut = 0;
    char* out = put_run(t.digits(), point, true, int_out, zeros, cut);
    shift_ = add_point(shift_, static_cast<long long>(cut));
    if (t.point) {
      // After the point, zeros lead only when no digit before it is one.
      const bool lead = std::all_of(int_out, out, [](char c) { return c == '0'; });
      out = put(out, point, point + 1);
      out = put_run(point + 1, t.digits_end, lead, out, zeros, cut);
      shift_ = add_point(shift_, -static_cast<long long>(zeros));
    }
    const char* rest = t.digits_end;
    if (t.end > t.digits_end) {
      // The exponent's letter and sign as they stand, then its value.
      const char* digits = rest;
      while (digit_of(*digits) > 9) ++digits;
      out = put(out, rest, digits);
      const long long e = t.exponent < 0 ? -t.exponent : t.exponent;
      out = std::to_chars(out, buf_ + capacity, e).ptr;
      rest = t.end;
    }
    // What follows the digits (the beginning of an exponent) as it stands.
    out = put(out, rest, end());
    n_ = static_cast<std::size_t>(out - buf_);
    buf_[n_] = '\0';
  }

  // Writes the digits [a, b) at `out` (at most `a`), without their leading
  // zeros when `lead`, and with one digit for all those beyond the first
  // `kept`; `zeros` and `cut` receive how many of each were dropped.
  static char* put_run(const char* a, const char* b, bool lead, char* out, std::size_t& zeros,
                       std::size_t& cut) {
    const char* const from = a;
    if (lead) {
      while (b - a > 1 && *a == '0') ++a;
    }
    zeros = static_cast<std::size_t>(a - from);
    cut = 0;
    if (static_cast<std::size_t>(b - a) > kept) {
      const bool any = std::any_of(a + kept - 1, b, [](char c) { return c != '0'; });
      cut = static_cast<std::size_t>(b - a) - kept;
      out = put(out, a, a + kept);
      out[-1] = any ? '1' : '0';
      return out;
    }
    return put(out, a, b);
  }

  // Moves [a, b) to `out`, at most `a`; returns the end of what it wrote.
  static char* put(char* out, const char* a, const char* b) {
    const auto n = static_cast<std::size_t>(b - a);
    std::memmove(out, a, n);
    return out + n;
  }

  std::size_t n_ = 0;
  long long shift_ = 0;
  std::size_t length_ = 0;
  char head_[32];
  char buf_[capacity + 1];
};

// The one-token path: the characters of a number token read one by one,
// for a token that the bytes of the block do not hold whole (it runs on
// past the end of the block, or characters put back stand before it).
// A digit continues any beginning of a token; after any other character
// the grammar pass reads what was gathered, and once it ends within it,
// what follows the token goes back to the input: at most three characters
// (an "E", its sign and the character after them).
Scan scan_gathered(TextIn& in, double& value, std::string* text) {
  skipws(in);
  Gathered g;
  NumberText t;
  for (;;) {
    const int c = in.get();
    if (c != eof) g.push(static_cast<char>(c));
    if (is_digit(c)) continue;
    t = parse_number(g.begin());
    if (!t.open(g.end()) || c == eof) break;
  }
  const char* const token_end = t.count != 0 ? t.end : g.begin();
  for (const char* p = g.end(); p > token_end;) in.unget(static_cast<unsigned char>(*--p));
  if (t.count == 0) return Scan::none;
  if (text != nullptr)
    *text = written(g.head(), g.length() - static_cast<std::size_t>(g.end() - token_end));
  return to_double(t, value, g.shift()) == Converted::ok ? Scan::ok : Scan::range;
}

}  // namespace

int skipws(TextIn& in) {
  // The white space of the block at once, then character by character.
  long lines = 0;
  const char* p = skip_blanks(in.begin(), lines);
  in.take(p, lines);
  // With characters put back, begin() equals end(), so the scan takes nothing and the loop below
  // reads them through get; the same loop crosses into the next block.
  if (p != in.end()) return static_cast<unsigned char>(*p);
  int c;
  while (is_space(c = in.get())) {
  }
  in.unget(c);
  return c;
}

std::size_t scan_name(TextIn& in, std::string& name, std::size_t keep) {
  name.clear();
  skipws(in);
  std::size_t length = 0;
  int c;
  // Reads on beyond `keep`, so that the whole token is consumed and the next scan does not start
  // inside it.
  while ((c = in.get()) != eof && !is_space(c)) {
    if (length < keep) name.push_back(static_cast<char>(c));
    ++length;
  }
  in.unget(c);
  return length;
}

Scan scan_int(TextIn& in, long& value, std::string* text) {
  skipws(in);
  int sign = in.get();
  if (sign != '+' && sign != '-') {
    in.unget(sign);
    sign = 0;
  }
  int c = in.get();
  if (!is_digit(c)) {
    in.unget(c);
    if (sign != 0) in.unget(sign);
    return Scan::none;
  }
  if (text != nullptr) {
    text->clear();
    if (sign != 0) text->push_back(static_cast<char>(sign));
  }
  WholeNumber v(999999999);
  for (; is_digit(c); c = in.get()) {
    if (text != nullptr && text->size() < 32) {
      text->push_back(static_cast<char>(c));
    } else if (text != nullptr && text->size() == 32) {
      *text += "...";
    }
    v.add(c);
  }
  in.unget(c);
  value = sign == '-' ? -v.value() : v.value();
  return v.beyond() ? Scan::range : Scan::ok;
}

Scan scan_number(TextIn& in, double& value, std::string* text) {
  // The token in place when the block holds it whole.
  long lines = 0;
  const char* p = skip_blanks(in.begin(), lines);
  const NumberText t = parse_number(p);
  if (t.open(in.end())) {
    in.take(p, lines);
    return scan_gathered(in, value, text);
  }
  if (t.count == 0) {
    in.take(p, lines);
    return Scan::none;
  }
  in.take(t.end, lines);
  if (text != nullptr)
    *text = written({p, static_cast<std::size_t>(t.end - p)}, static_cast<std::size_t>(t.end - p));
  return to_double(t, value) == Converted::ok ? Scan::ok : Scan::range;
}

Scan scan_number_by_character(TextIn& in, double& value) {
  return scan_gathered(in, value, nullptr);
}

// Consumes the token it quotes. `keep` counts characters before escaping, so 32 of them can become
// 128.
std::string text_at(TextIn& in, std::size_t keep) {
  std::string text;
  std::size_t length = scan_name(in, text, keep);
  text = escaped(text);
  if (length > keep) text += "...";
  return text;
}

}  // namespace eqreg
