/*
 * Renders raw bytes and doubles as message text, the same in any locale.
 */
#include "texts.h"

#include <charconv>

namespace eqreg {

void escape_byte(std::string& out, unsigned char c) {
  static const char hex[] = "0123456789ABCDEF";
  out += "\\x";
  out += hex[c >> 4];
  out += hex[c & 15];
}

std::string escaped(std::string_view text) {
  std::string out;
  for (char ch : text) {
    // Where char is signed, bytes from 128 up would otherwise count as below 32.
    auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127) {
      escape_byte(out, c);
    } else {
      out += ch;
    }
  }
  return out;
}

std::string shortest(double v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating null, so res.ptr marks the end.
  return std::string(buf, res.ptr);
}

}  // namespace eqreg
