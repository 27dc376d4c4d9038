#include "report/render.h"

#include <charconv>
#include <cstdarg>
#include <string>

namespace eqreg {

namespace {

void pad(std::string& out, const std::string& text, int width, bool left) {
  int fill = width - static_cast<int>(text.size());
  if (!left && fill > 0) out.append(static_cast<std::size_t>(fill), ' ');
  out += text;
  if (left && fill > 0) out.append(static_cast<std::size_t>(fill), ' ');
}

// A double in fixed-point notation with `decimals` digits after the point,
// correctly rounded from its binary value, an exact tie to the even last
// digit, as the C++ library's to_chars writes it ("-" before a negative
// value, "inf" and "nan" for what is no finite number).
std::string fixed(double v, int decimals) {
  // The longest: a sign, the 309 digits of the largest double, the point
  // and the decimals.
  char small[400];
  std::string large;
  char* first = small;
  char* last = small + sizeof small;
  if (decimals > 80) {
    large.resize(static_cast<std::size_t>(decimals) + 320);
    first = large.data();
    last = first + large.size();
  }
  const std::to_chars_result done =
      std::to_chars(first, last, v, std::chars_format::fixed, decimals);
  return std::string(first, done.ptr);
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
