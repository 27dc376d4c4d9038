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
// A file is read in blocks; `get` and `unget` are inline, since the reader
// calls them for every character of the data.
class TextIn {
 public:
  explicit TextIn(std::FILE* file) : file_(file) {}
  explicit TextIn(std::string_view bytes) : data_(bytes.data()), end_(bytes.size()) {}
  TextIn(const TextIn&) = delete;
  TextIn& operator=(const TextIn&) = delete;

  // The next character, 0 to 255, or eof.
  int get() {
    if (nback_ == 0 && pos_ < end_) {
      auto c = static_cast<unsigned char>(data_[pos_]);
      if (c != cr && c != ctrl_z) {
        ++pos_;
        last_ = c;
        if (c == '\n') ++line_;
        return c;
      }
    }
    return get_slow();
  }

  // The bytes that follow, as far as the current block holds them, when no
  // character has been put back: for scanning a token in one sweep.
  std::string_view ahead() const {
    return nback_ == 0 ? std::string_view(data_ + pos_, end_ - pos_) : std::string_view();
  }
  // Takes the first `n` of those bytes, `lines` of them line feeds; the
  // caller takes no CR and no Ctrl-Z this way.
  void take(std::size_t n, long lines) {
    if (n == 0) return;
    pos_ += n;
    line_ += lines;
    last_ = static_cast<unsigned char>(data_[pos_ - 1]);
  }

  // Puts back a character just read; up to four, in the reverse order of
  // their reading.
  void unget(int c) {
    if (c == eof) return;
    if (c == '\n') --line_;
    if (nback_ == 0 && pos_ > 0 && static_cast<unsigned char>(data_[pos_ - 1]) == c) {
      --pos_;
      return;
    }
    if (nback_ < 4) back_[nback_++] = c;
  }

  // The line, counted from 1, on which the next character stands.
  long line() const { return line_; }
  // Once the input has ended: the line on which its last character stands.
  long last_line() const { return last_ == '\n' ? line_ - 1 : line_; }

 private:
  static constexpr int cr = 13;
  static constexpr int ctrl_z = 26;

  int get_slow();  // characters put back, CR, Ctrl-Z, the end of a block
  bool refill();

  std::FILE* file_ = nullptr;
  const char* data_ = nullptr;  // the bytes, or the current block of the file
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;  // end of input or Ctrl-Z met
  int back_[4] = {};
  int nback_ = 0;
  long line_ = 1;
  int last_ = eof;  // the last character taken from the file or the bytes
  char block_[4096];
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
