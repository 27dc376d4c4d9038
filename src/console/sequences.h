// The escape sequences the screen is drawn with, written and read in one
// place: the terminal writes them (console/term.cpp), and a Windows console
// that does not carry sequences out reads the same bytes back and does
// what they say through its own functions. There are three: the cursor to
// a row and column, the cursor home (the same, at row 1, column 1) and the
// whole screen blanked.
//
// Only plain loops and stores: the terminal writes them from a signal
// handler too.
#pragma once

#include <cstddef>
#include <string_view>

namespace eqreg::sequences {

// ESC [ H and ESC [ 2 J.
inline constexpr std::string_view home = "\x1b[H";
inline constexpr std::string_view blank = "\x1b[2J";

// The longest sequence that `to` writes: ESC [ 2 5 ; 8 0 H.
inline constexpr std::size_t most = 8;

// ESC [ row ; col H, each of them one or two digits (1 to 99), into `buf`
// (at least `most` bytes); the count of bytes written.
inline std::size_t to(char* buf, int col, int row) {
  std::size_t n = 0;
  buf[n++] = '\x1b';
  buf[n++] = '[';
  const int parts[] = {row, col};
  for (int i = 0; i < 2; ++i) {
    const int v = parts[i];
    if (v >= 10) buf[n++] = static_cast<char>('0' + v / 10);
    buf[n++] = static_cast<char>('0' + v % 10);
    buf[n++] = i == 0 ? ';' : 'H';
  }
  return n;
}

// A sequence read back from the bytes at `data`, which begin with ESC: ESC
// [, numbers separated by ';' (the first two kept, each held below 10000),
// then the letter that names it. `size` is its count of bytes, 0 when the
// bytes end before its letter.
struct Sequence {
  enum class Kind {
    move,   // the cursor to (col, row), each 1 where it is left out or 0
    blank,  // the whole screen blanked
    other,  // nothing the screen is drawn with
  };
  Kind kind = Kind::other;
  int col = 1, row = 1;
  std::size_t size = 0;
};

inline Sequence read(const char* data, std::size_t size) {
  int params[2] = {0, 0};
  int count = 0;
  std::size_t j = 1;
  if (j < size && data[j] == '[') {
    for (++j; j < size && ((data[j] >= '0' && data[j] <= '9') || data[j] == ';'); ++j) {
      if (data[j] == ';') {
        ++count;
      } else if (count < 2 && params[count] < 1000) {
        params[count] = params[count] * 10 + (data[j] - '0');
      }
    }
  }
  Sequence s;
  if (j >= size) return s;
  s.size = j + 1;
  if (data[j] == 'H') {
    s.kind = Sequence::Kind::move;
    s.row = params[0] > 0 ? params[0] : 1;
    s.col = params[1] > 0 ? params[1] : 1;
  } else if (data[j] == 'J' && params[0] == 2) {
    s.kind = Sequence::Kind::blank;
  }
  return s;
}

}  // namespace eqreg::sequences
