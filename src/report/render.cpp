#include "report/render.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace eqreg {

namespace {

// A non-negative integer in 32-bit limbs, least significant first. The
// largest number it holds is |v| * 10^decimals for the largest double:
// below 2^1024 * 10^9 < 2^1054 for up to 9 decimals (the report uses at
// most 6), 33 limbs; shl writes one limb beyond the top before it trims, so
// 34 are needed, and 41 leave room. (A value below 1 needs no shift: its 53
// bits times 10^9 fit in 3 limbs.)
class Big {
 public:
  explicit Big(std::uint64_t v) {
    limb_[0] = static_cast<std::uint32_t>(v);
    limb_[1] = static_cast<std::uint32_t>(v >> 32);
    n_ = limb_[1] != 0 ? 2 : limb_[0] != 0 ? 1 : 0;
  }

  void mul(std::uint32_t f) {
    std::uint64_t carry = 0;
    for (int i = 0; i < n_; ++i) {
      std::uint64_t p = static_cast<std::uint64_t>(limb_[i]) * f + carry;
      limb_[i] = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0) limb_[n_++] = static_cast<std::uint32_t>(carry);
  }

  void shl(int k) {
    int words = k / 32, bits = k % 32;
    if (n_ == 0) return;
    limb_[n_] = 0;
    for (int i = n_; i >= 0; --i) {
      std::uint32_t hi = limb_[i] << bits;
      std::uint32_t lo = bits != 0 && i > 0 ? limb_[i - 1] >> (32 - bits) : 0;
      limb_[i + words] = hi | lo;
    }
    for (int i = 0; i < words; ++i) limb_[i] = 0;
    n_ += words + 1;
    trim();
  }

  // Bit i, counted from the least significant.
  bool bit(int i) const { return i / 32 < n_ && ((limb_[i / 32] >> (i % 32)) & 1) != 0; }

  // Whether any bit below i is set.
  bool any_below(int i) const {
    for (int w = 0; w < i / 32 && w < n_; ++w) {
      if (limb_[w] != 0) return true;
    }
    return i / 32 < n_ && (limb_[i / 32] & ((std::uint32_t{1} << (i % 32)) - 1)) != 0;
  }

  void shr(int k) {
    int words = k / 32, bits = k % 32;
    if (words >= n_) {
      n_ = 0;
      return;
    }
    for (int i = 0; i + words < n_; ++i) {
      std::uint32_t lo = limb_[i + words] >> bits;
      std::uint32_t hi = bits != 0 && i + words + 1 < n_ ? limb_[i + words + 1] << (32 - bits) : 0;
      limb_[i] = lo | hi;
    }
    n_ -= words;
    trim();
  }

  void add_one() {
    for (int i = 0; i < n_; ++i) {
      if (++limb_[i] != 0) return;
    }
    limb_[n_++] = 1;
  }

  // The decimal digits, without leading zeros ("0" for zero).
  std::string decimal() {
    // Below 2^(41 * 32) is at most 395 digits (41 * 32 * log10 2 = 394.95),
    // written nine at a time from the lowest: at most 44 * 9 = 396 bytes.
    char chunks[400];
    int len = 0;
    while (n_ > 0) {
      // Divides by 10^9; the remainder is the next nine digits.
      std::uint64_t rem = 0;
      for (int i = n_ - 1; i >= 0; --i) {
        std::uint64_t cur = (rem << 32) | limb_[i];
        limb_[i] = static_cast<std::uint32_t>(cur / 1000000000u);
        rem = cur % 1000000000u;
      }
      trim();
      for (int d = 0; d < 9; ++d, rem /= 10) chunks[len++] = static_cast<char>('0' + rem % 10);
    }
    while (len > 1 && chunks[len - 1] == '0') --len;
    if (len == 0) chunks[len++] = '0';
    std::string s(static_cast<std::size_t>(len), '0');
    for (int i = 0; i < len; ++i) s[static_cast<std::size_t>(i)] = chunks[len - 1 - i];
    return s;
  }

 private:
  void trim() {
    while (n_ > 0 && limb_[n_ - 1] == 0) --n_;
  }

  std::uint32_t limb_[41] = {};
  int n_ = 0;
};

// The digits of |v| * 10^decimals rounded to an integer, the tie to even.
std::string scaled_digits(double v, int decimals) {
  int e = 0;
  double frac = std::frexp(std::fabs(v), &e);  // |v| = frac * 2^e, frac in [0.5, 1)
  auto m = static_cast<std::uint64_t>(std::ldexp(frac, 53));
  e -= 53;  // |v| = m * 2^e exactly
  Big b(m);
  for (int i = 0; i < decimals; ++i) b.mul(10);
  if (e >= 0) {
    b.shl(e);
    return b.decimal();
  }
  int k = -e;
  bool half = b.bit(k - 1);
  bool sticky = b.any_below(k - 1);
  b.shr(k);
  if (half && (sticky || b.bit(0))) b.add_one();
  return b.decimal();
}

void pad(std::string& out, const std::string& text, int width, bool left) {
  int fill = width - static_cast<int>(text.size());
  if (!left && fill > 0) out.append(static_cast<std::size_t>(fill), ' ');
  out += text;
  if (left && fill > 0) out.append(static_cast<std::size_t>(fill), ' ');
}

std::string fixed(double v, int decimals) {
  std::string text = std::signbit(v) ? "-" : "";
  if (std::isnan(v)) return text + "nan";
  if (std::isinf(v)) return text + "inf";
  std::string d = scaled_digits(v, decimals);
  auto point = static_cast<std::size_t>(decimals);
  if (d.size() <= point) d.insert(0, point + 1 - d.size(), '0');
  text.append(d, 0, d.size() - point);
  if (decimals > 0) {
    text += '.';
    text.append(d, d.size() - point, point);
  }
  return text;
}

void vrender(std::string& out, const char* format, va_list args) {
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    ++p;
    if (*p == '%') {
      out += '%';
      continue;
    }
    bool left = false;
    if (*p == '-') {
      left = true;
      ++p;
    }
    int width = 0;
    for (; *p >= '0' && *p <= '9'; ++p) width = width * 10 + (*p - '0');
    int precision = -1;
    if (*p == '.') {
      precision = 0;
      for (++p; *p >= '0' && *p <= '9'; ++p) precision = precision * 10 + (*p - '0');
    }
    if (*p == 'l') ++p;
    switch (*p) {
      case 's':
        pad(out, va_arg(args, const char*), width, left);
        break;
      case 'd':
        pad(out, std::to_string(va_arg(args, int)), width, left);
        break;
      case 'f':
        pad(out, fixed(va_arg(args, double), precision < 0 ? 6 : precision), width, left);
        break;
      default:
        return;  // no other conversion is used; the line ends here
    }
  }
}

}  // namespace

void render(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vrender(out, format, args);
  va_end(args);
}

void putf(TextOut& op, const char* format, ...) {
  std::string line;
  va_list args;
  va_start(args, format);
  vrender(line, format, args);
  va_end(args);
  op.put(line);
}

Row& Row::text(const char* format, const char* value) {
  render(line_, format, value);
  after_figure_ = false;
  return *this;
}

void Row::add(const std::string& piece) {
  if (after_figure_ && !line_.empty() && line_.back() != ' ' && !piece.empty() &&
      piece.front() != ' ') {
    line_ += ' ';
  }
  line_ += piece;
  after_figure_ = true;
}

Row& Row::figure(const char* format, double value) {
  std::string piece;
  render(piece, format, value);
  add(piece);
  return *this;
}

Row& Row::figure(const char* format, int value) {
  std::string piece;
  render(piece, format, value);
  add(piece);
  return *this;
}

void Row::end() {
  line_ += '\n';
  op_.put(line_);
  line_.clear();
  after_figure_ = false;
}

}  // namespace eqreg
