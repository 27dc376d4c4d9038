#include "input/tokens.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace eqreg {

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Significant digits kept for the conversion. A decimal number needs at most
// 768 significant digits to decide its nearest double; later digits matter
// only as to whether any of them is non-zero, which a final "1" stands for.
constexpr std::size_t max_digits = 800;
constexpr long long max_exponent = 1000000000;

long long clamp_exp(long long e) {
  if (e > max_exponent) return max_exponent;
  if (e < -max_exponent) return -max_exponent;
  return e;
}

}  // namespace

int skipws(TextIn& in) {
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
  while ((c = in.get()) != eof && !is_space(c)) {
    if (length < keep) name.push_back(static_cast<char>(c));
    ++length;
  }
  in.unget(c);
  return length;
}

Scan scan_int(TextIn& in, long& value) {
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
  long v = 0;
  bool big = false;
  for (; is_digit(c); c = in.get()) {
    if (v > 99999999) big = true;
    else v = v * 10 + (c - '0');
  }
  in.unget(c);
  value = sign == '-' ? -v : v;
  return big ? Scan::range : Scan::ok;
}

Scan scan_number(TextIn& in, double& value) {
  skipws(in);
  int sign = in.get();
  if (sign != '+' && sign != '-') {
    in.unget(sign);
    sign = 0;
  }

  // The value is `digits` times ten to the power `exp10`.
  std::string digits;
  long long exp10 = 0;
  bool sticky = false;   // a non-zero digit beyond max_digits
  bool any = false;      // at least one digit seen
  bool point = false;
  int c;
  for (c = in.get();; c = in.get()) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!is_digit(c)) break;
    any = true;
    if (digits.empty() && c == '0') {
      if (point) --exp10;
    } else if (digits.size() < max_digits) {
      digits.push_back(static_cast<char>(c));
      if (point) --exp10;
    } else {
      if (c != '0') sticky = true;
      if (!point) ++exp10;
    }
    exp10 = clamp_exp(exp10);
  }
  if (!any) {
    // A sign or a decimal point alone begins no number.
    in.unget(c);
    if (point) in.unget('.');
    if (sign != 0) in.unget(sign);
    return Scan::none;
  }

  if (c == 'e' || c == 'E') {
    int esign = in.get();
    int d = esign;
    if (esign == '+' || esign == '-') d = in.get();
    else esign = 0;
    if (is_digit(d)) {
      long long e = 0;
      for (; is_digit(d); d = in.get()) e = clamp_exp(e * 10 + (d - '0'));
      exp10 = clamp_exp(exp10 + (esign == '-' ? -e : e));
      c = d;
    } else {
      // No exponent digits: the number ends before the "E".
      in.unget(d);
      if (esign != 0) in.unget(esign);
    }
  }
  in.unget(c);

  if (digits.empty()) {
    value = sign == '-' ? -0.0 : 0.0;
    return Scan::ok;
  }
  if (sticky) {
    // The "1" stands one place beyond the kept digits.
    digits.push_back('1');
    exp10 = clamp_exp(exp10 - 1);
  }
  // A magnitude of 10^400 or more is beyond any double; 10^-400 or less
  // rounds to zero. Deciding these here keeps the exponent text short.
  long long magnitude = exp10 + static_cast<long long>(digits.size());
  if (magnitude > 400) return Scan::range;
  if (magnitude < -400) {
    value = sign == '-' ? -0.0 : 0.0;
    return Scan::ok;
  }
  if (sign == '-') digits.insert(digits.begin(), '-');
  digits += 'e';
  digits += std::to_string(exp10);

  double v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // from_chars does not say which way the range was left; strtod does,
    // and rounds correctly too (the text is plain decimal, the locale's
    // decimal point is never involved).
    errno = 0;
    v = std::strtod(digits.c_str(), nullptr);
    if (std::isinf(v)) return Scan::range;
  } else if (ec != std::errc()) {
    return Scan::none;
  }
  value = v;
  return Scan::ok;
}

std::string escaped(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string text_at(TextIn& in, std::size_t keep) {
  std::string text;
  std::size_t length = scan_name(in, text, keep);
  text = escaped(text);
  if (length > keep) text += "...";
  return text;
}

}  // namespace eqreg
