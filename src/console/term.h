// The text console: a screen of 80 columns by 25 rows, (1, 1) at the upper
// left, on which text is written at a cursor. The screens and the dialogue
// draw on a Screen and know nothing of escape sequences or character sets.
#pragma once

#include <string>
#include <string_view>

#include "console/platform.h"

namespace eqreg {

inline constexpr int screen_cols = 80;
inline constexpr int screen_rows = 25;

class Screen {
 public:
  virtual ~Screen() = default;
  // Blank screen, cursor at (1, 1).
  virtual void clear() = 0;
  // Cursor to (column, row), both from 1; a position off the screen leaves
  // the cursor where it is.
  virtual void gotoxy(int col, int row) = 0;
  // Characters at the cursor, each moving it one column right; "\n" moves
  // it to column 1 of the next row, "\a" sounds the bell.
  virtual void put(std::string_view text) = 0;
  // One character of code page 437 (the box shapes), moving the cursor on.
  virtual void putcp(int code) = 0;
  // Sends what has been drawn so far to the screen; done before the program
  // waits for an answer, before anything else is written to the screen's
  // terminal, and when the run ends.
  virtual void flush() {}
  // Whether texts reach the screen as UTF-8, so that a character may take
  // several bytes and one or two columns.
  virtual bool utf8() const { return false; }
};

// How the box shapes reach the terminal follows the console's character
// set (platform::console_charset): UTF-8, code page 437, or any other,
// which gets ASCII look-alikes.
using platform::Charset;

// The glyph for a code page 437 character, in the given set: the box
// shapes as UTF-8, as their single byte, or as ASCII look-alikes (corners
// "+", horizontal edges "-" single and "=" double, vertical edges "|").
// ASCII characters are themselves in every set.
std::string_view glyph(int code, Charset set);

// The real terminal on standard output, written with ANSI/VT sequences.
// What is drawn is gathered and sent in one write at each flush, or when
// the gathering space is full; the bell is the byte 7. The terminal also
// keeps what its cells show, as drawn, so that the whole screen can be
// drawn again (`redraw_screen`). There is one screen: what the terminal
// keeps is the class's own, shared by every Terminal, so that the functions
// below reach it from a signal handler, where no object is at hand.
class Terminal : public Screen {
 public:
  explicit Terminal(Charset set) : set_(set) {}
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  void clear() override;
  void gotoxy(int col, int row) override;
  void put(std::string_view text) override;
  void putcp(int code) override;
  void flush() override;
  bool utf8() const override { return set_ == Charset::utf8; }

  // The record of the screen's cells and the bytes gathered for it (in
  // term.cpp).
  struct Shown;

 private:
  friend void flush_screen();
  friend void park_screen();
  friend void redraw_screen();

  static Shown shown_;
  Charset set_;
  int last_code_ = -1;
  std::string_view last_glyph_;
};

// Sends the bytes gathered for the terminal; safe in a signal handler.
void flush_screen();

// For an interrupted run, from its signal handler: sends what was gathered
// and puts the cursor below the screen, after whatever was drawn, so that
// the shell's prompt is not written inside the frame.
void leave_screen();

// For a stop of the program (job control), from its signal handler: sends
// what was gathered and puts the cursor below the screen, so that what the
// shell says goes there; nothing while the screen is being drawn.
void park_screen();

// Draws the whole screen again as the program drew it, from a cleared
// screen, and puts the cursor back where the program left it (at the
// prompt that waits): for a program continued after a stop, whose screen
// the shell has written on. Safe in a signal handler: when the program is
// drawing at that moment, the redraw is done as soon as that drawing ends.
// What the terminal echoed of the answers is not part of it.
void redraw_screen();

}  // namespace eqreg
