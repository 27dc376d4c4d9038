#include "console/term.h"

#include <cstdio>
#include <cstring>

#include "console/platform.h"

namespace eqreg {

namespace {

// The bytes gathered for the terminal. A plain array with a plain count, so
// that a signal handler can send them whatever the program was doing.
char gathered[8192];
volatile std::size_t ngathered = 0;

void out(std::string_view s) {
  if (s.size() > sizeof gathered - ngathered) {
    flush_screen();
    if (s.size() > sizeof gathered) {
      platform::write_screen(s.data(), s.size());
      return;
    }
  }
  std::size_t n = ngathered;
  std::memcpy(gathered + n, s.data(), s.size());
  ngathered = n + s.size();
}

struct BoxGlyph {
  int code;
  const char* utf8;
  const char* ascii;
};

// The twelve box shapes of code page 437 that the screens use.
constexpr BoxGlyph box_glyphs[] = {
    {218, "\u250C", "+"}, {191, "\u2510", "+"}, {192, "\u2514", "+"}, {217, "\u2518", "+"},
    {196, "\u2500", "-"}, {179, "\u2502", "|"}, {201, "\u2554", "+"}, {187, "\u2557", "+"},
    {200, "\u255A", "+"}, {188, "\u255D", "+"}, {205, "\u2550", "="}, {186, "\u2551", "|"},
};

}  // namespace

Glyphs locale_glyphs() {
  switch (platform::console_charset()) {
    case platform::Charset::utf8:
      return Glyphs::utf8;
    case platform::Charset::cp437:
      return Glyphs::cp437;
    case platform::Charset::other:
      break;
  }
  return Glyphs::ascii;
}

std::string_view glyph(int code, Glyphs set) {
  static constexpr auto bytes = [] {
    std::array<char, 256> b{};
    for (int i = 0; i < 256; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>(i);
    return b;
  }();
  code &= 255;
  if (code < 128 || set == Glyphs::cp437) return {&bytes[static_cast<std::size_t>(code)], 1};
  for (const BoxGlyph& g : box_glyphs) {
    if (g.code == code) return set == Glyphs::utf8 ? g.utf8 : g.ascii;
  }
  return "?";
}

void flush_screen() {
  std::size_t n = ngathered;
  ngathered = 0;
  // A console write that fails is not reported.
  if (n > 0) platform::write_screen(gathered, n);
}

// Cursor home, then erase the whole display.
void Terminal::clear() { out("\x1b[H\x1b[2J"); }

void Terminal::gotoxy(int col, int row) {
  if (col < 1 || col > screen_cols || row < 1 || row > screen_rows) return;
  // ESC [ row ; col H, each of them one or two digits.
  char buf[8];
  std::size_t n = 0;
  buf[n++] = '\x1b';
  buf[n++] = '[';
  const int parts[] = {row, col};
  for (int i = 0; i < 2; ++i) {
    int v = parts[i];
    if (v >= 10) buf[n++] = static_cast<char>('0' + v / 10);
    buf[n++] = static_cast<char>('0' + v % 10);
    buf[n++] = i == 0 ? ';' : 'H';
  }
  out(std::string_view(buf, n));
}

void Terminal::flush() { flush_screen(); }

void Terminal::put(std::string_view text) { out(text); }

void Terminal::putcp(int code) {
  // The frame is long runs of one shape: the last one is kept at hand.
  if (code != last_code_) {
    last_code_ = code;
    last_glyph_ = glyph(code, set_);
  }
  out(last_glyph_);
}

Grid::Grid(bool utf8) : utf8_(utf8) { clear(); }

void Grid::clear() {
  for (auto& r : cells_) r.fill(' ');
  col_ = 1;
  row_ = 1;
}

void Grid::gotoxy(int col, int row) {
  ++moves_;
  if (col < 1 || col > screen_cols || row < 1 || row > screen_rows) return;
  col_ = col;
  row_ = row;
}

void Grid::newline() {
  col_ = 1;
  if (row_ < screen_rows) {
    ++row_;
    return;
  }
  // Past the last row the screen scrolls up by one row.
  for (int r = 1; r < screen_rows; ++r) cells_[r - 1] = cells_[r];
  cells_[screen_rows - 1].fill(' ');
}

void Grid::cell(int code) {
  ++writes_;
  if (col_ > screen_cols) newline();
  cells_[row_ - 1][col_ - 1] = static_cast<unsigned char>(code);
  ++col_;
}

void Grid::put(std::string_view text) {
  for (char ch : text) {
    if (ch == '\a') {
      ++bells_;
    } else if (ch == '\n') {
      newline();
    } else {
      cell(static_cast<unsigned char>(ch));
    }
  }
}

void Grid::putcp(int code) { cell(code); }

std::string Grid::line(int row, Glyphs set) const {
  std::string s;
  for (unsigned char c : cells_[row - 1]) {
    if (c < 128)
      s += static_cast<char>(c);
    else
      s += glyph(c, set);
  }
  return s;
}

}  // namespace eqreg
