/*
 * Turns characters of the input into names, integers and doubles, and quotes text for messages. A
 * number is first tried in place in the block; if that gives nothing, or its text is wanted, it is
 * read character by character into a Builder, whose digits are then converted. Each scan reads one
 * character too far and puts it back, so the next scan starts exactly where this one ended.
 */
#include "input/tokens.h"

#include <cstdint>

#include "input/blockscan.h"
#include "input/decimal.h"

namespace eqreg {

using blockscan::digit_of;
using blockscan::quick_number;
using blockscan::skip_blanks;

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The value of a number token as it is read, digit by digit.
class Builder {
 public:
  void negative(bool neg) { dec_.negative = neg; }
  // The value is 0.d1d2... times 10^point. For "12.5" the digits 1, 2, 5 are kept with point 2;
  // for "0.05" the first zero is dropped, the second makes point -1, and 5 is the only digit kept.
  void digit(unsigned d, bool after_point) {
    if (dec_.nd == 0 && d == 0) {
      // A leading zero is no significant digit; after the point it moves it.
      if (after_point) dec_.point = add_point(dec_.point, -1);
      return;
    }
    // A digit beyond max_digits is not stored, but before the decimal point it still raises the
    // power of ten; a nonzero one is remembered in truncated.
    if (dec_.nd < max_digits) {
      dec_.d[dec_.nd++] = static_cast<unsigned char>(d);
    } else if (d != 0) {
      dec_.truncated = true;
    }
    if (!after_point) dec_.point = add_point(dec_.point, 1);
  }
  void exponent(long long e) { dec_.point = add_point(dec_.point, e); }
  Scan convert(double& value) {
    return eqreg::convert(dec_, value) == Converted::ok ? Scan::ok : Scan::range;
  }

 private:
  Decimal dec_;
};

// The one-token path, character by character; `text` receives the token.
Scan scan_any_number(TextIn& in, double& value, std::string* text);

}  // namespace

// Needs a token that already fits the grammar: the first byte that is neither digit nor point is
// taken for the exponent letter untested, and all after it, but for a sign, for digits.
Scan convert_text(const char* p, const char* end, double& value) {
  Builder b;
  if (*p == '-' || *p == '+') b.negative(*p++ == '-');
  bool after_point = false;
  for (; p < end; ++p) {
    if (*p == '.') {
      after_point = true;
    } else if (digit_of(*p) <= 9) {
      b.digit(digit_of(*p), after_point);
    } else {
      break;
    }
  }
  if (p < end) {
    // The exponent.
    ++p;
    bool neg = false;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
    long long e = 0;
    for (; p < end; ++p) e = push_exponent_digit(e, static_cast<int>(digit_of(*p)));
    b.exponent(neg ? -e : e);
  }
  return b.convert(value);
}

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
    // The later character goes back first, so that the sign is read first again.
    in.unget(c);
    if (sign != 0) in.unget(sign);
    return Scan::none;
  }
  if (text != nullptr) {
    text->clear();
    if (sign != 0) text->push_back(static_cast<char>(sign));
  }
  long v = 0;
  bool big = false;
  for (; is_digit(c); c = in.get()) {
    if (text != nullptr && text->size() < 32) {
      // Adding "..." makes the size 35, so neither branch is taken again.
      text->push_back(static_cast<char>(c));
    } else if (text != nullptr && text->size() == 32) {
      *text += "...";
    }
    // Tested before the digit is added, so v stays within nine digits and fits a 32-bit long. For
    // "1234567890" v is 123456789 when the last digit comes: that digit is dropped and the result
    // is out of range. Leading zeros cost nothing.
    if (v > 99999999)
      big = true;
    else
      v = v * 10 + (c - '0');
  }
  in.unget(c);
  value = sign == '-' ? -v : v;
  return big ? Scan::range : Scan::ok;
}

Scan scan_number(TextIn& in, double& value, std::string* text) {
  if (text == nullptr) {
    long lines = 0;
    const char* p = skip_blanks(in.begin(), lines);
    const char* q = quick_number(p, in.end(), value);
    // The blanks are taken even when no number was found in place, so the slower path starts at
    // the token; with characters put back, take does nothing.
    in.take(q != nullptr ? q : p, lines);
    if (q != nullptr) return Scan::ok;
  }
  return scan_any_number(in, value, text);
}

Scan scan_number_by_character(TextIn& in, double& value) {
  return scan_any_number(in, value, nullptr);
}

namespace {

Scan scan_any_number(TextIn& in, double& value, std::string* text) {
  skipws(in);
  // The token as written, for messages: its first 32 characters.
  std::string written;
  auto note = [&](int c) {
    if (text == nullptr) return;
    if (written.size() < 32) {
      written.push_back(static_cast<char>(c));
    } else if (written.size() == 32) {
      written += "...";
    }
  };
  Builder b;
  int sign = in.get();
  if (sign != '+' && sign != '-') {
    in.unget(sign);
    sign = 0;
  }
  b.negative(sign == '-');

  bool any = false;  // at least one digit seen
  bool point = false;
  int c;
  for (c = in.get();; c = in.get()) {
    // A second point ends the token: "1.2.3" gives 1.2 and leaves ".3" unread.
    if (c == '.' && !point) {
      point = true;
      note(c);
      continue;
    }
    if (!is_digit(c)) break;
    // A point may have been noted before the first digit, so the sign is put in front of it: "-.5"
    // has "." noted, then "-." and at last "-.5".
    if (!any && sign != 0) {
      // The sign belongs to the text once a digit has come.
      std::string digits = written;
      written.clear();
      note(sign);
      for (char k : digits) note(k);
    }
    any = true;
    note(c);
    b.digit(static_cast<unsigned>(c - '0'), point);
  }
  if (!any) {
    // A sign or a decimal point alone begins no number.
    in.unget(c);
    if (point) in.unget('.');
    if (sign != 0) in.unget(sign);
    return Scan::none;
  }

  if (c == 'e' || c == 'E') {
    // The "E" counts only if a digit follows it or its sign. In "2e+x" the x, the "+" and, after
    // this block, the "e" go back in that order, within the four that unget can hold.
    int esign = in.get();
    int d = esign;
    if (esign == '+' || esign == '-')
      d = in.get();
    else
      esign = 0;
    if (is_digit(d)) {
      note(c);
      if (esign != 0) note(esign);
      long long e = 0;
      for (; is_digit(d); d = in.get()) {
        note(d);
        e = push_exponent_digit(e, d - '0');
      }
      b.exponent(esign == '-' ? -e : e);
      // The character that ended the exponent takes the place of the "E", so the unget below
      // returns the right one.
      c = d;
    } else {
      // No exponent digits: the number ends before the "E".
      in.unget(d);
      if (esign != 0) in.unget(esign);
    }
  }
  in.unget(c);
  if (text != nullptr) *text = written;
  return b.convert(value);
}

}  // namespace

void escape_byte(std::string& out, unsigned char c) {
  static const char hex[] = "0123456789ABCDEF";
  out += "\\x";
  out += hex[c >> 4];
  out += hex[c & 15];
}

std::string escaped(std::string_view text) {
  std::string out;
  for (char ch : text) {
    // As a signed char, a byte from 128 up would be negative and pass for a control character;
    // unsigned, it is copied unchanged.
    auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127) {
      escape_byte(out, c);
    } else {
      out += ch;
    }
  }
  return out;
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
