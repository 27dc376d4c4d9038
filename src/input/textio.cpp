#include "input/textio.h"

#include <cstdarg>

namespace eqreg {

bool TextIn::refill() {
  if (file_ == nullptr) return false;
  std::size_t n = std::fread(block_, 1, sizeof block_, file_);
  if (n == 0) return false;
  data_ = block_;
  pos_ = 0;
  end_ = n;
  return true;
}

int TextIn::get_slow() {
  int c;
  if (nback_ > 0) {
    c = back_[--nback_];
  } else {
    for (;;) {
      if (ended_) return eof;
      if (pos_ == end_ && !refill()) {
        ended_ = true;
        return eof;
      }
      c = static_cast<unsigned char>(data_[pos_++]);
      if (c == cr) continue;
      if (c == ctrl_z) {
        // Nothing at or after a Ctrl-Z is read.
        end_ = pos_;
        ended_ = true;
        return eof;
      }
      break;
    }
    last_ = c;
  }
  if (c == '\n') ++line_;
  return c;
}

void TextOut::put(std::string_view s) {
  if (text_ != nullptr) {
    for (char c : s) {
      if (c == '\n') text_->push_back('\r');
      text_->push_back(c);
    }
    return;
  }
  if (file_ == nullptr) return;
  for (char c : s) {
    if (c == '\n' && std::putc('\r', file_) == EOF) good_ = false;
    if (std::putc(static_cast<unsigned char>(c), file_) == EOF) good_ = false;
  }
}

void TextOut::printf(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  int len = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (len < 0) {
    good_ = false;
    return;
  }
  if (static_cast<std::size_t>(len) < sizeof buf) {
    put(std::string_view(buf, static_cast<std::size_t>(len)));
    return;
  }
  std::string big(static_cast<std::size_t>(len) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  big.pop_back();
  put(big);
}

bool TextOut::close() {
  if (file_ == nullptr) return good_;
  if (std::ferror(file_)) good_ = false;
  if (std::fclose(file_) != 0) good_ = false;
  file_ = nullptr;
  return good_;
}

}  // namespace eqreg
