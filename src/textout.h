// The report written in text mode: every line end is stored as the two
// bytes CR LF.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace eqreg {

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
