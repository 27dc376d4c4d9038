/*
 * Expands each LF to CR LF, straight into a string or through a block sent to the file. A failure
 * in flush or close goes through fail, which marks the stream before throwing. Later flushes then
 * only discard.
 */
#include "textout.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "fault.h"

namespace eqreg {

TextOut::~TextOut() {
  if (file_ != nullptr) std::fclose(file_);
}

WriteFault write_fault(const std::string& report, int error) {
  return WriteFault("the report \"" + report +
                    "\" could not be written: " + std::strerror(error != 0 ? error : EIO));
}

void TextOut::fail(int error) {
  failed_ = true;
  n_ = 0;
  throw write_fault(name_, error);
}

void TextOut::put(std::string_view s) {
  if (text_ != nullptr) {
    for (char c : s) {
      if (c == '\n') text_->push_back('\r');
      text_->push_back(c);
    }
    return;
  }
  for (char c : s) {
    // Room for a CR LF pair is always kept at the end of the block.
    if (n_ >= sizeof block_ - 1) flush();
    // With n_ at 8190 a pair still fits, in bytes 8190 and 8191; at 8191 the flush comes first.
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
  // Cleared before fclose, so that the destructor does not close the stream again if fail throws.
  file_ = nullptr;
  errno = 0;
  if (std::fclose(f) != 0) fail(errno);
}

}  // namespace eqreg
