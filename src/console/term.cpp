#include "console/term.h"

#include <langinfo.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <clocale>
#include <cstdio>

namespace eqreg {

namespace {

// Writes straight to the terminal, so that every prompt is shown before the
// program waits for the answer.
void out(std::string_view s) {
  while (!s.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a console write that fails is not reported
    s.remove_prefix(static_cast<std::size_t>(n));
  }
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
  // LC_CTYPE alone: the other categories stay "C", so that the report's
  // numbers keep their decimal point whatever the user's locale.
  std::setlocale(LC_CTYPE, "");
  const char* set = nl_langinfo(CODESET);
  if (set == nullptr) return Glyphs::ascii;
  if (strcasecmp(set, "UTF-8") == 0 || strcasecmp(set, "UTF8") == 0) return Glyphs::utf8;
  if (strcasecmp(set, "CP437") == 0 || strcasecmp(set, "IBM437") == 0) return Glyphs::cp437;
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

bool window_size(int fd, int& cols, int& rows) {
  winsize ws{};
  if (!isatty(fd) || ioctl(fd, TIOCGWINSZ, &ws) != 0) return false;
  if (ws.ws_col == 0 || ws.ws_row == 0) return false;  // a terminal that keeps no size
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

// Cursor home, then erase the whole display.
void Terminal::clear() { out("\x1b[H\x1b[2J"); }

void Terminal::gotoxy(int col, int row) {
  if (col < 1 || col > screen_cols || row < 1 || row > screen_rows) return;
  char buf[24];
  int len = std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row, col);
  out(std::string_view(buf, static_cast<std::size_t>(len)));
}

void Terminal::put(std::string_view text) { out(text); }

void Terminal::putcp(int code) { out(glyph(code, set_)); }

Grid::Grid() { clear(); }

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
