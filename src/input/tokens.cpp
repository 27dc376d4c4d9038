#include "input/tokens.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace eqreg {

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Significant digits kept for the conversion. A decimal number needs at most
// 768 significant digits to decide its nearest double; later digits matter
// only as to whether any of them is non-zero, which a final "1" stands for.
constexpr std::size_t max_digits = 800;
constexpr long long max_exponent = 1000000000;

// The powers of ten that are exact doubles.
constexpr double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The length of the run of blanks, tabs and line feeds at the start of `w`,
// the commonest white space, with the number of line feeds in it.
std::size_t blank_run(std::string_view w, long& lines) {
  std::size_t i = 0;
  // Every other character of a data file stands above the blank.
  for (char c; i < w.size() && (c = w[i]) <= ' ' && (c == ' ' || c == '\n' || c == '\t'); ++i) {
    lines += c == '\n';
  }
  return i;
}

long long clamp_exp(long long e) {
  if (e > max_exponent) return max_exponent;
  if (e < -max_exponent) return -max_exponent;
  return e;
}

}  // namespace

int skipws(TextIn& in) {
  // The common white space, swept over the buffered bytes at once.
  std::string_view w = in.ahead();
  long lines = 0;
  std::size_t i = blank_run(w, lines);
  in.take(i, lines);
  if (i < w.size() && !is_space(static_cast<unsigned char>(w[i])) && w[i] != 26) {
    return static_cast<unsigned char>(w[i]);
  }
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
    if (v > 99999999)
      big = true;
    else
      v = v * 10 + (c - '0');
  }
  in.unget(c);
  value = sign == '-' ? -v : v;
  return big ? Scan::range : Scan::ok;
}

namespace {

bool continues_number(char c) { return is_digit(c) || c == '.' || c == 'e' || c == 'E'; }

// A plain decimal standing whole in `w`: an optional sign, at most 19
// digits with at most one point among them, no exponent, its significand at
// most 2^53 and at most 22 digits after the point. Its value is the
// significand divided by a power of ten, both exact doubles, so the one
// correctly rounded division gives the nearest double. Returns the number of
// characters taken, or 0 when the general scan must decide.
std::size_t plain_decimal(std::string_view w, double& value) {
  const char* const start = w.data();
  const char* const end = start + w.size();
  const char* p = start;
  bool neg = false;
  if (p < end && (*p == '-' || *p == '+')) neg = *p++ == '-';
  std::uint64_t m = 0;
  const char* first = p;
  for (unsigned d; p < end && (d = static_cast<unsigned char>(*p) - 48u) <= 9; ++p) m = m * 10 + d;
  std::ptrdiff_t digits = p - first;
  std::ptrdiff_t frac = 0;
  if (p < end && *p == '.') {
    const char* point = ++p;
    for (unsigned d; p < end && (d = static_cast<unsigned char>(*p) - 48u) <= 9; ++p)
      m = m * 10 + d;
    frac = p - point;
    digits += frac;
  }
  if (digits == 0 || digits > 19 || m > (std::uint64_t{1} << 53) || frac > 22) return 0;
  // What follows must end the token even once any CR bytes are dropped.
  const char* q = p;
  while (q < end && *q == '\r') ++q;
  if (q == end || continues_number(*q)) return 0;
  double v = static_cast<double>(m) / pow10[frac];
  value = neg ? -v : v;
  return static_cast<std::size_t>(p - start);
}

// The common case, in one sweep over the buffered bytes: white space, then
// a plain decimal. False when the general scan must decide; the white space
// is taken all the same.
bool quick_number(TextIn& in, double& value) {
  std::string_view ahead = in.ahead();
  long lines = 0;
  std::size_t i = blank_run(ahead, lines);
  std::size_t n = plain_decimal(std::string_view(ahead.data() + i, ahead.size() - i), value);
  in.take(i + n, lines);
  return n > 0;
}

// Any number token, character by character.
[[gnu::noinline]] Scan scan_any_number(TextIn& in, double& value);

}  // namespace

Scan scan_number(TextIn& in, double& value) {
  if (quick_number(in, value)) return Scan::ok;
  return scan_any_number(in, value);
}

namespace {

Scan scan_any_number(TextIn& in, double& value) {
  skipws(in);
  int sign = in.get();
  if (sign != '+' && sign != '-') {
    in.unget(sign);
    sign = 0;
  }

  // The value is `digits` times ten to the power `exp10`; `w` holds the
  // first 19 significant digits as an integer.
  char digits[max_digits];
  std::size_t nd = 0;
  std::uint64_t w = 0;
  long long exp10 = 0;
  bool sticky = false;  // a non-zero digit beyond max_digits
  bool any = false;     // at least one digit seen
  bool point = false;
  int c;
  for (c = in.get();; c = in.get()) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!is_digit(c)) break;
    any = true;
    if (nd == 0 && c == '0') {
      if (point) --exp10;
    } else if (nd < max_digits) {
      if (nd < 19) w = w * 10 + static_cast<unsigned>(c - '0');
      digits[nd++] = static_cast<char>(c);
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
    if (esign == '+' || esign == '-')
      d = in.get();
    else
      esign = 0;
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

  if (nd == 0) {
    value = sign == '-' ? -0.0 : 0.0;
    return Scan::ok;
  }

  // Most values of a data file have few digits: a significand of at most
  // 2^53 and a power of ten of at most 10^22 are both exact doubles, so one
  // correctly rounded division or multiplication gives the nearest double.
  if (nd <= 19 && w <= (std::uint64_t{1} << 53) && exp10 >= -22 && exp10 <= 22) {
    auto m = static_cast<double>(w);
    double v = exp10 < 0 ? m / pow10[-exp10] : m * pow10[exp10];
    value = sign == '-' ? -v : v;
    return Scan::ok;
  }

  std::string text;
  if (sign == '-') text += '-';
  text.append(digits, nd);
  if (sticky) {
    // The "1" stands one place beyond the kept digits.
    text += '1';
    exp10 = clamp_exp(exp10 - 1);
  }
  // A magnitude of 10^400 or more is beyond any double; 10^-400 or less
  // rounds to zero. Deciding these here keeps the exponent text short.
  long long magnitude = exp10 + static_cast<long long>(text.size() - (sign == '-'));
  if (magnitude > 400) return Scan::range;
  if (magnitude < -400) {
    value = sign == '-' ? -0.0 : 0.0;
    return Scan::ok;
  }
  text += 'e';
  text += std::to_string(exp10);

  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // from_chars does not say which way the range was left; strtod does,
    // and rounds correctly too (the text is plain decimal, the locale's
    // decimal point is never involved).
    errno = 0;
    v = std::strtod(text.c_str(), nullptr);
    if (std::isinf(v)) return Scan::range;
  } else if (ec != std::errc()) {
    return Scan::none;
  }
  value = v;
  return Scan::ok;
}

}  // namespace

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
