// Text-mode files, as the data file and the report use them.
//
// Reading: every CR byte is dropped wherever it stands, and the first Ctrl-Z
// byte ends the input, so lines end at their LF whatever the file's line ends.
// Writing: every line end is stored as the two bytes CR LF.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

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

// A report stream written in text mode, to a file or to a string. A file is
// written in blocks; the first write or close that fails stops the run with
// a Fault that names the report and the reason.
class TextOut {
 public:
  // `name` is the report's name as the person gave it, for messages.
  TextOut(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
  explicit TextOut(std::string& text) : text_(&text) {}
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;
  // A stream that was not closed (a run stopped by a fault) is closed
  // without a word: the fault already says what happened.
  ~TextOut();

  void put(std::string_view s);
  void put(char c) {
    if (n_ < sizeof block_ - 1 && c != '\n' && text_ == nullptr) {
      block_[n_++] = c;
      return;
    }
    put(std::string_view(&c, 1));
  }
  // Sends the bytes written so far to the file.
  void flush();
  // Flushes and closes a file stream.
  void close();

 private:
  [[noreturn]] void fail(int error);

  std::FILE* file_ = nullptr;
  std::string* text_ = nullptr;
  std::string name_;
  bool failed_ = false;  // a write has failed: nothing more is sent
  std::size_t n_ = 0;
  char block_[8192];
};

}  // namespace eqreg
