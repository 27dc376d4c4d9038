#include "console/text.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "console/platform.h"
#include "texts.h"
#include "utf8.h"

namespace eqreg {

namespace {

// Whether a character is shown escaped under UTF-8 though it is no
// control: it shows nothing, or changes how the text around it is shown
// (invisible.inc lists them, and of which Unicode version).
bool invisible(char32_t cp) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range table[] = {
#include "console/invisible.inc"
  };
  const Range* r = std::lower_bound(std::begin(table), std::end(table), cp,
                                    [](const Range& x, char32_t c) { return x.last < c; });
  return r != std::end(table) && r->first <= cp;
}

// The byte of the \xNN escape at t[i] (as escape_byte writes it), or -1.
int escape_at(std::string_view t, std::size_t i) {
  auto hex = [&](std::size_t k) {
    char c = t[k];
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  if (i + 3 >= t.size() || t[i] != '\\' || t[i + 1] != 'x') return -1;
  int hi = hex(i + 2), lo = hex(i + 3);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// One piece of a safe text that is never split: a character, a \xNN
// escape, or under UTF-8 the escapes of the bytes of one character.
struct Unit {
  std::size_t from, size, cols;
};

std::vector<Unit> units(std::string_view t, bool utf8) {
  std::vector<Unit> u;
  for (std::size_t i = 0; i < t.size();) {
    if (escape_at(t, i) >= 0) {
      // The escapes that follow, as bytes: one character's, when they
      // begin a valid UTF-8 sequence.
      std::string bytes;
      for (std::size_t k = i; k < t.size() && bytes.size() < 4 && escape_at(t, k) >= 0; k += 4)
        bytes.push_back(static_cast<char>(escape_at(t, k)));
      char32_t cp = 0;
      std::size_t n = utf8 ? utf8_char(bytes, cp, Utf8::strict) : 0;
      if (n == 0) n = 1;
      u.push_back({i, 4 * n, 4 * n});
      i += 4 * n;
      continue;
    }
    char32_t cp = 0;
    std::size_t n = utf8 ? utf8_char(t.substr(i), cp, Utf8::strict) : 1;
    if (n == 0) n = 1;
    std::size_t cols = 1;
    if (utf8 && n > 1) {
      int w = platform::char_columns(cp);
      cols = w < 0 ? 1 : static_cast<std::size_t>(w);
    }
    u.push_back({i, n, cols});
    i += n;
  }
  return u;
}

}  // namespace

std::string screen_safe(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c == 127 || (!utf8 && c >= 0x80 && c <= 0x9F)) {
      escape_byte(out, c);
      ++i;
      continue;
    }
    if (c < 0x80 || !utf8) {
      out += text[i++];
      continue;
    }
    char32_t cp = 0;
    std::size_t n = utf8_char(text.substr(i), cp, Utf8::strict);
    if (n == 0) {
      escape_byte(out, c);
      ++i;
    } else if (cp <= 0x9F || invisible(cp)) {
      for (std::size_t k = 0; k < n; ++k) escape_byte(out, static_cast<unsigned char>(text[i + k]));
      i += n;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::size_t columns(std::string_view text, bool utf8) {
  std::size_t cols = 0;
  for (const Unit& u : units(text, utf8)) cols += u.cols;
  return cols;
}

std::string shortened(std::string_view text, std::size_t width, bool utf8) {
  std::vector<Unit> u = units(text, utf8);
  std::size_t total = 0;
  for (const Unit& x : u) total += x.cols;
  if (total <= width) return std::string(text);
  if (width < 3) return std::string(width, '.');
  // The head takes the larger half of the room, the tail what is left.
  std::size_t room = width - 3;
  std::size_t head_room = (room + 1) / 2;
  std::size_t head = 0, used = 0;
  while (head < u.size() && used + u[head].cols <= head_room) used += u[head++].cols;
  std::size_t tail = u.size();
  while (tail > head && used + u[tail - 1].cols <= room) used += u[--tail].cols;
  std::string out(text.substr(0, head < u.size() ? u[head].from : text.size()));
  out += "...";
  if (tail < u.size()) out += text.substr(u[tail].from);
  return out;
}

}  // namespace eqreg
