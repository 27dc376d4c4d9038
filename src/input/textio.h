// Text-mode files, as the data file and the report use them.
//
// Reading: every CR byte is dropped wherever it stands, and the first Ctrl-Z
// byte ends the input, so lines end at their LF whatever the file's line ends.
// Writing: every line end is stored as the two bytes CR LF.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace eqreg {

inline constexpr int eof = -1;

// A data stream read in text mode, from a file or from bytes in memory.
class TextIn {
public:
  explicit TextIn(std::FILE* file) : file_(file) {}
  explicit TextIn(std::string_view bytes) : bytes_(bytes) {}

  int get();  // the next character, 0 to 255, or eof
  int peek();
  void unget(int c);  // puts back a character just read (up to four)

  // The line, counted from 1, on which the next character stands.
  long line() const { return line_; }
  // Once the input has ended: the line on which its last character stands.
  long last_line() const { return last_ == '\n' ? line_ - 1 : line_; }

private:
  int raw();

  std::FILE* file_ = nullptr;
  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ended_ = false;  // end of input or Ctrl-Z met
  int back_[4] = {};
  int nback_ = 0;
  long line_ = 1;
  int last_ = eof;  // the last character taken from the file or the bytes
};

// A report stream written in text mode, to a file or to a string.
class TextOut {
public:
  explicit TextOut(std::FILE* file) : file_(file) {}
  explicit TextOut(std::string& text) : text_(&text) {}

  void put(std::string_view s);
  void put(char c) { put(std::string_view(&c, 1)); }
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // False once a write has failed.
  bool good() const { return good_; }
  // Flushes and closes a file stream; false when a write or the close failed.
  bool close();

private:
  std::FILE* file_ = nullptr;
  std::string* text_ = nullptr;
  bool good_ = true;
};

}  // namespace eqreg
