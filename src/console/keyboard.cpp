#include "console/keyboard.h"

namespace eqreg {

namespace {
bool is_blank(int c) { return c == ' ' || (c >= 9 && c <= 13); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
}  // namespace

int Keyboard::get() {
  if (nback_ > 0) return back_[--nback_];
  return std::getc(in_);
}

void Keyboard::unget(int c) {
  if (c != EOF && nback_ < 2) back_[nback_++] = c;
}

int Keyboard::skipws() {
  int c;
  while (is_blank(c = get())) {
  }
  unget(c);
  return c;
}

bool Keyboard::token(std::string& text) {
  text.clear();
  if (skipws() == EOF) return false;
  int c;
  while ((c = get()) != EOF && !is_blank(c)) text.push_back(static_cast<char>(c));
  unget(c);
  return true;
}

Keyboard::Number Keyboard::number(long& value) {
  if (skipws() == EOF) return Number::eof;
  int sign = get();
  int c = sign;
  if (sign == '+' || sign == '-')
    c = get();
  else
    sign = 0;
  if (!is_digit(c)) {
    // Not a number: the whole entry goes.
    while (c != EOF && !is_blank(c)) c = get();
    unget(c);
    return Number::none;
  }
  long v = 0;
  for (; is_digit(c); c = get()) {
    if (v < 99999) v = v * 10 + (c - '0');
    if (v > 99999) v = 99999;
  }
  unget(c);
  value = sign == '-' ? -v : v;
  return Number::ok;
}

bool Keyboard::skipline() {
  int c;
  while ((c = get()) != EOF) {
    if (c == '\n' || c == '\r') return true;
  }
  return false;
}

}  // namespace eqreg
