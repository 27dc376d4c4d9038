#include "console/term.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "console/platform.h"
#include "console/sequences.h"
#include "utf8.h"

namespace eqreg {

namespace {

constexpr std::size_t cell_bytes = 8;
struct Cell {
  unsigned char size;  // bytes of the character; 0 for a blank
  bool wide_tail;      // the right half of the wide character before it
  char bytes[cell_bytes];
};

}  // namespace

// What the terminal keeps, in plain arrays and counts, so that a signal
// handler can use them whatever the program was doing.
struct Terminal::Shown {
  // The bytes gathered for the terminal.
  char gathered[8192];
  volatile std::size_t ngathered = 0;

  // What the screen's cells show, as the program drew them, and where it
  // left the cursor: enough to draw the whole screen again after a stop,
  // when the shell has written over it. A cell holds the bytes of one
  // character (with a combining mark or two); the right half of a wide
  // character holds none. Blank cells are zero.
  Cell cells[screen_rows][screen_cols];
  int cursor_col = 1;  // 81 after the last column was written: the terminal's
  int cursor_row = 1;  // pending wrap, which the next character resolves

  // The redraw is asked for by a signal (the program continued after a
  // stop), which may come while the program itself is changing the cells
  // or the gathered bytes. The signal handler draws at once only when the
  // program is not drawing (`drawing` is 0); otherwise it leaves the redraw
  // `owed`, and the program does it as soon as its drawing ends. Blocking
  // the signal around each drawing would do as well, but at a system call
  // per text; the flags cost nothing. The signal fences keep the compiler
  // from moving the work on the cells across the changes of the flags (the
  // handler runs in the same thread, so no memory fence is needed).
  volatile std::sig_atomic_t drawing = 0;
  volatile std::sig_atomic_t owed = 0;

  // Where the redraw is put together.
  char redraw[sequences::home.size() + sequences::blank.size() +
              screen_rows * (sequences::most + screen_cols * cell_bytes) + sequences::most];
};

namespace {

using Shown = Terminal::Shown;

void redraw_now(Shown& s);

class Drawing {
 public:
  explicit Drawing(Shown& s) : s_(s) {
    s_.drawing = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
  }
  ~Drawing() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    s_.drawing = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    while (s_.owed != 0) {
      s_.owed = 0;
      s_.drawing = 1;
      std::atomic_signal_fence(std::memory_order_seq_cst);
      redraw_now(s_);
      std::atomic_signal_fence(std::memory_order_seq_cst);
      s_.drawing = 0;
      std::atomic_signal_fence(std::memory_order_seq_cst);
    }
  }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

 private:
  Shown& s_;
};

void blank_cells(Shown& s) {
  for (auto& row : s.cells) {
    for (Cell& c : row) c = Cell{};
  }
  s.cursor_col = 1;
  s.cursor_row = 1;
}

void cell_newline(Shown& s) {
  s.cursor_col = 1;
  if (s.cursor_row < screen_rows) {
    ++s.cursor_row;
    return;
  }
  // Past the last row the screen scrolls up by one row.
  for (int r = 1; r < screen_rows; ++r) std::memcpy(s.cells[r - 1], s.cells[r], sizeof s.cells[r]);
  for (Cell& c : s.cells[screen_rows - 1]) c = Cell{};
}

// Blanks the wide character that the cell at (col, row), from 1, is part of.
void unwide(Shown& s, int col, int row) {
  Cell* line = s.cells[row - 1];
  int at = col - 1;
  if (line[at].wide_tail && at > 0) {
    line[at - 1] = Cell{};
  } else if (at + 1 < screen_cols && line[at + 1].wide_tail) {
    line[at + 1] = Cell{};
  }
  line[at] = Cell{};
}

// The few bytes (at most cell_bytes) of a character into its cell.
void copy_bytes(char* to, const char* from, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
}

// One character at the cursor, `width` columns wide, as the terminal shows
// it: a combining mark joins the character before it, and a character
// that does not fit the row goes to the next one.
void place(Shown& s, const char* bytes, std::size_t size, int width) {
  if (width == 0) {
    if (s.cursor_col == 1) return;
    int at = (s.cursor_col > screen_cols ? screen_cols : s.cursor_col - 1) - 1;
    Cell* line = s.cells[s.cursor_row - 1];
    if (line[at].wide_tail && at > 0) --at;
    Cell& c = line[at];
    if (c.size > 0 && c.size + size <= cell_bytes) {
      copy_bytes(c.bytes + c.size, bytes, size);
      c.size = static_cast<unsigned char>(c.size + size);
    }
    return;
  }
  if (size > cell_bytes) return;
  if (s.cursor_col + width - 1 > screen_cols) cell_newline(s);
  for (int i = 0; i < width; ++i) unwide(s, s.cursor_col + i, s.cursor_row);
  Cell& c = s.cells[s.cursor_row - 1][s.cursor_col - 1];
  copy_bytes(c.bytes, bytes, size);
  c.size = static_cast<unsigned char>(size);
  if (width == 2) s.cells[s.cursor_row - 1][s.cursor_col].wide_tail = true;
  s.cursor_col += width;
}

// The length of the UTF-8 sequence at the start of `t`, read as a terminal
// reads it, and its columns; a byte that begins none counts as one
// character of one column.
std::size_t utf8_piece(std::string_view t, int& width) {
  char32_t cp = 0;
  const std::size_t n = utf8_char(t, cp, Utf8::lenient);
  width = 1;
  if (n > 1) {
    int w = platform::char_columns(cp);
    width = w < 0 ? 1 : w;
  }
  return n;
}

// The whole screen from the cells, in one write: cleared, each row that
// holds anything up to its last character, then the cursor. Only plain
// loops over the terminal's own arrays and one write, so that a signal
// handler may run it.
void redraw_now(Shown& s) {
  // What was gathered and not sent yet is in the cells already.
  s.ngathered = 0;
  char* bytes = s.redraw;
  std::size_t n = 0;
  for (std::string_view seq : {sequences::home, sequences::blank}) {
    for (char ch : seq) bytes[n++] = ch;
  }
  for (int r = 0; r < screen_rows; ++r) {
    int last = screen_cols - 1;
    while (last >= 0 && s.cells[r][last].size == 0) --last;
    if (last < 0) continue;
    n += sequences::to(bytes + n, 1, r + 1);
    for (int c = 0; c <= last; ++c) {
      const Cell& cell = s.cells[r][c];
      if (cell.wide_tail) continue;
      if (cell.size == 0) {
        bytes[n++] = ' ';
        continue;
      }
      for (std::size_t i = 0; i < cell.size; ++i) bytes[n++] = cell.bytes[i];
    }
  }
  n += sequences::to(bytes + n, s.cursor_col > screen_cols ? screen_cols : s.cursor_col,
                     s.cursor_row);
  platform::write_screen(bytes, n);
}

// Sends the bytes gathered; safe in a signal handler.
void flush_gathered(Shown& s) {
  std::size_t n = s.ngathered;
  s.ngathered = 0;
  // A console write that fails is not reported.
  if (n > 0) platform::write_screen(s.gathered, n);
}

void out(Shown& s, std::string_view text) {
  if (text.size() > sizeof s.gathered - s.ngathered) {
    flush_gathered(s);
    if (text.size() > sizeof s.gathered) {
      platform::write_screen(text.data(), text.size());
      return;
    }
  }
  std::size_t n = s.ngathered;
  std::memcpy(s.gathered + n, text.data(), text.size());
  s.ngathered = n + text.size();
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

std::string_view glyph(int code, Charset set) {
  static constexpr auto bytes = [] {
    std::array<char, 256> b{};
    for (int i = 0; i < 256; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>(i);
    return b;
  }();
  code &= 255;
  if (code < 128 || set == Charset::cp437) return {&bytes[static_cast<std::size_t>(code)], 1};
  for (const BoxGlyph& g : box_glyphs) {
    if (g.code == code) return set == Charset::utf8 ? g.utf8 : g.ascii;
  }
  return "?";
}

Terminal::Shown Terminal::shown_;

Terminal::~Terminal() { flush(); }

void flush_screen() { flush_gathered(Terminal::shown_); }

void leave_screen() {
  flush_screen();
  char below[sequences::most];
  platform::write_screen(below, sequences::to(below, 1, screen_rows));
}

void park_screen() {
  if (Terminal::shown_.drawing != 0) return;  // the redraw after the stop mends the screen
  leave_screen();
}

void redraw_screen() {
  Shown& s = Terminal::shown_;
  if (s.drawing != 0) {
    s.owed = 1;
    return;
  }
  redraw_now(s);
}

// Cursor home, then erase the whole display.
void Terminal::clear() {
  Shown& s = shown_;
  Drawing d(s);
  blank_cells(s);
  out(s, sequences::home);
  out(s, sequences::blank);
}

void Terminal::gotoxy(int col, int row) {
  if (col < 1 || col > screen_cols || row < 1 || row > screen_rows) return;
  Shown& s = shown_;
  Drawing d(s);
  s.cursor_col = col;
  s.cursor_row = row;
  char buf[sequences::most];
  out(s, std::string_view(buf, sequences::to(buf, col, row)));
}

void Terminal::flush() {
  Shown& s = shown_;
  Drawing d(s);
  flush_gathered(s);
}

void Terminal::put(std::string_view text) {
  Shown& s = shown_;
  Drawing d(s);
  for (std::size_t i = 0; i < text.size();) {
    char ch = text[i];
    if (ch == '\n') {
      cell_newline(s);
      ++i;
    } else if (static_cast<unsigned char>(ch) < 32) {
      ++i;  // the bell takes no cell, and the texts hold no other control
    } else if (utf8()) {
      int width = 1;
      std::size_t n = utf8_piece(text.substr(i), width);
      place(s, text.data() + i, n, width);
      i += n;
    } else {
      place(s, text.data() + i, 1, 1);
      ++i;
    }
  }
  out(s, text);
}

void Terminal::putcp(int code) {
  Shown& s = shown_;
  Drawing d(s);
  // The frame is long runs of one shape: the last one is kept at hand.
  if (code != last_code_) {
    last_code_ = code;
    last_glyph_ = glyph(code, set_);
  }
  place(s, last_glyph_.data(), last_glyph_.size(), 1);
  out(s, last_glyph_);
}

}  // namespace eqreg
