/*
 * Turns stored bytes into text-mode characters and back. Reading comes to get_slow when the inline
 * get cannot serve: characters put back go first, then the block, refilled once used up. Writing
 * gathers bytes in a block that flush sends out, and a failure throws through fail.
 */
#include "input/textio.h"

#include <cerrno>
#include <cstring>

#include "fault.h"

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
        // With end_ drawn back the inline get finds no bytes, and ended_ keeps refill from being
        // tried.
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

TextOut::~TextOut() {
  if (file_ != nullptr) std::fclose(file_);
}

void TextOut::fail(int error) {
  failed_ = true;
  n_ = 0;
  throw WriteFault("the report \"" + name_ +
                   "\" could not be written: " + std::strerror(error != 0 ? error : EIO));
}

void TextOut::put(std::string_view s) {
  if (text_ != nullptr) {
    for (char c : s) {
      if (c == '\n') text_->push_back('\r');
      text_->push_back(c);
    }
    return;
  }
  // With 8191 of the 8192 bytes used, the block is flushed first, since a line feed takes two.
  for (char c : s) {
    // Room for a CR LF pair is always kept at the end of the block.
    if (n_ >= sizeof block_ - 1) flush();
    if (c == '\n') block_[n_++] = '\r';
    block_[n_++] = c;
  }
}

void TextOut::flush() {
  if (file_ == nullptr || failed_) {
    n_ = 0;
    return;
  }
  std::size_t n = n_;
  n_ = 0;
  errno = 0;
  if (n > 0 && std::fwrite(block_, 1, n, file_) != n) fail(errno);
  if (std::fflush(file_) != 0) fail(errno);
}

void TextOut::close() {
  if (file_ == nullptr) return;
  flush();
  std::FILE* f = file_;
  // Cleared before fclose, so the destructor does not close the stream again when fail throws.
  file_ = nullptr;
  errno = 0;
  if (std::fclose(f) != 0) fail(errno);
}

}  // namespace eqreg
