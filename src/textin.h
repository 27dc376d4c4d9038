// The data file read in text mode: every CR byte is dropped wherever it
// stands, and the first Ctrl-Z byte ends the input, so lines end at their LF
// whatever the file's line ends. Beside it, textout.h, the report's text
// mode: the two streams lie below the reader and the report, which both use
// them.
#pragma once

#include <cassert>
#include <cstdio>
#include <string>
#include <string_view>

namespace eqreg {

inline constexpr int eof = -1;

// A data stream read in text mode, from a file or from bytes in memory.
//
// Both are read in blocks. Each block is put in text form as it is read:
// its CR bytes are dropped, and it ends at the first Ctrl-Z, after which
// nothing more is read. A NUL byte stands after the last byte of the block,
// so that a scan over the block stops there without a bound of its own.
// `get` and `unget` are inline, since the reader calls them for every
// character that the scans over the block do not take.
class TextIn {
 public:
  static constexpr std::size_t block_size = 16384;

  explicit TextIn(std::FILE* file) : file_(file) {}
  explicit TextIn(std::string_view bytes) : bytes_(bytes) {}
  TextIn(const TextIn&) = delete;
  TextIn& operator=(const TextIn&) = delete;

  // The next character, 0 to 255, or eof. A failed read of the file stops
  // the run with a Fault.
  int get() {
    if (nback_ == 0 && pos_ < end_) {
      auto c = static_cast<unsigned char>(block_[pos_++]);
      if (c == '\n') ++line_;
      return c;
    }
    return get_slow();
  }

  // Puts back a character just read; up to four, in the reverse order of
  // their reading. The scans never put back more: a fifth is a fault of the
  // caller.
  void unget(int c) {
    if (c == eof) return;
    if (c == '\n') --line_;
    if (nback_ == 0 && pos_ > 0) {
      --pos_;
      return;
    }
    assert(nback_ < 4 && "TextIn::unget: more than four characters put back");
    if (nback_ < 4) back_[nback_++] = c;
  }

  // The bytes of the current block not yet taken, when no character has
  // been put back (otherwise none): from `begin()` to `end()`, where the
  // NUL stands.
  const char* begin() const { return nback_ == 0 ? block_ + pos_ : block_ + end_; }
  const char* end() const { return block_ + end_; }
  // Takes the bytes up to `p`, `lines` of them line feeds; nothing while
  // characters put back are pending (`begin()` gave none then).
  void take(const char* p, long lines) {
    if (nback_ != 0) return;
    pos_ = static_cast<std::size_t>(p - block_);
    line_ += lines;
  }
  // The same, with the line on which `p` stands, after bytes were taken.
  void take_to(const char* p, long line) {
    pos_ = static_cast<std::size_t>(p - block_);
    line_ = line;
  }

  // The bytes of the current block already taken, when no character has
  // been put back (otherwise none): what a message may look back on.
  std::string_view taken() const {
    return nback_ == 0 ? std::string_view(block_, pos_) : std::string_view();
  }

  // The line, counted from 1, on which the next character stands.
  long line() const { return line_; }
  // Once the input has ended: the line on which its last character stands.
  long last_line() const { return last() == '\n' ? line_ - 1 : line_; }

 private:
  int get_slow();  // characters put back, the end of a block
  bool refill();
  int last() const;

  std::FILE* file_ = nullptr;
  std::string_view bytes_;  // what is left of the bytes in memory
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;  // end of input or Ctrl-Z met
  int back_[4] = {};
  int nback_ = 0;
  long line_ = 1;
  int last_ = eof;  // the last byte of the blocks before this one
  char block_[block_size + 1] = {};
};

}  // namespace eqreg
