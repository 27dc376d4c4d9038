// The keyboard: the standard input stream, read a line at a time as the
// user presses Enter (or as piped answers arrive). A CR byte counts as a
// line end, so answers piped from a file with CR LF line ends work.
#pragma once

#include <cstdio>
#include <string>

namespace eqreg {

class Keyboard {
 public:
  explicit Keyboard(std::FILE* in) : in_(in) {}

  // Skips blanks, tabs and line ends, then takes the characters up to the
  // next one of them. False at the end of input.
  bool token(std::string& text);

  enum class Number { ok, none, eof };
  // Skips blanks, tabs and line ends, then takes an optional sign and
  // decimal digits up to the first other character, which stays unread.
  // A value beyond +-99999 is held as +-99999 (it is outside every range the
  // dialogue accepts). `none`: the entry does not begin a number, and that
  // one entry, up to the next blank, tab or line end, is discarded.
  Number number(long& value);

  // Reads and drops the rest of the current line. False at end of input.
  bool skipline();

 private:
  int get();
  void unget(int c);
  int skipws();

  std::FILE* in_;
  int back_[2] = {};
  int nback_ = 0;
};

}  // namespace eqreg
