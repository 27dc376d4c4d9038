// The keyboard: the standard input stream, read a line at a time as the
// user presses Enter (or as piped answers arrive). Answers are entries
// separated by blanks, tabs and line ends; a CR byte counts as a line end,
// so answers piped from a file with CR LF line ends work.
#pragma once

#include <cstdio>
#include <string>

namespace eqreg {

class Keyboard {
 public:
  explicit Keyboard(std::FILE* in) : in_(in) {}

  // The longest entry taken: a longer one is discarded whole as it
  // arrives, so that an answer without end cannot fill the memory.
  static constexpr std::size_t max_entry = 4096;

  enum class Entry { ok, too_long, eof };
  // Skips blanks, tabs and line ends, then takes the characters up to the
  // next one of them. `too_long`: the entry had more than max_entry bytes;
  // `text` holds its first max_entry bytes, and the rest is gone.
  Entry token(std::string& text);

  enum class Number { ok, none, too_long, eof };
  // Skips blanks, tabs and line ends, then takes an optional sign and
  // decimal digits; the rest of that entry stays unread and answers the
  // next read. A value beyond +-99999 is held as +-99999 (it is outside
  // every range the dialogue accepts). `none`: the entry does not begin a
  // number, and it is discarded whole; `too_long` as for token. `entry`
  // is what was taken or discarded, for messages.
  Number number(long& value, std::string& entry);

  // Reads and drops the rest of the current line (up to the end of input).
  void skipline();

  // When on, a line whose first byte is Ctrl-Z (0x1A) ends the input, as
  // Ctrl-Z then Enter does for the programs of Windows; when off (the
  // start), that byte is read as any other.
  void end_at_ctrl_z(bool on) { ctrl_z_ends_ = on; }

 private:
  int get();

  std::FILE* in_;
  std::string rest_;  // the unread rest of an entry whose number was taken
  bool ctrl_z_ends_ = false;
  bool line_start_ = true;  // the next byte begins a line
  bool ended_ = false;      // a line began with Ctrl-Z: nothing more is read
};

}  // namespace eqreg
