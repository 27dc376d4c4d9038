// The one decoder of UTF-8: the screen's cells, the texts made safe for the
// screen and the Windows console all read characters with it.
#pragma once

#include <cstddef>
#include <string_view>

namespace eqreg {

// A byte that continues a UTF-8 sequence (10xxxxxx), which no character
// begins with.
inline bool utf8_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// How strictly a sequence is judged. `strict`: only a valid sequence is a
// character (no overlong form, surrogate or value beyond U+10FFFF, and not
// cut short). `lenient`, as a terminal reads what it is sent: a lead byte
// with all its continuation bytes is one character, whatever its value.
enum class Utf8 { strict, lenient };

// The length of the UTF-8 sequence at the start of `t` (which is not
// empty) and its code point `cp`. A sequence that is not a character as
// `mode` judges it gives 0 when strict, and 1 (its first byte alone) when
// lenient.
inline std::size_t utf8_char(std::string_view t, char32_t& cp, Utf8 mode) {
  const auto c = static_cast<unsigned char>(t[0]);
  cp = c;
  if (c < 0x80) return 1;
  const std::size_t refused = mode == Utf8::strict ? 0 : 1;
  std::size_t n;
  char32_t least;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07, least = 0x10000;
  } else {
    return refused;
  }
  if (t.size() < n) return refused;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    if (!utf8_continuation(b)) return refused;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (mode == Utf8::strict && (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
    return 0;
  }
  return n;
}

// Whether all of `t` is valid UTF-8.
inline bool valid_utf8(std::string_view t) {
  for (std::size_t i = 0; i < t.size();) {
    char32_t cp = 0;
    const std::size_t n = utf8_char(t.substr(i), cp, Utf8::strict);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace eqreg
