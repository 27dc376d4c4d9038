/*
 * Turns raw blocks of a file or a memory view into text for the inline reading calls. Characters
 * put back are served first, then the block, and refill replaces the block only once it is used
 * up. A Ctrl-Z, an empty read or a failed read sets ended_, after which the source is not read
 * again.
 */
#include "textin.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "fault.h"

namespace eqreg {

namespace {

constexpr char cr = 13;
constexpr char ctrl_z = 26;

}  // namespace

bool TextIn::refill() {
  // Saved before the block is overwritten, for last() while pos_ is 0; a repeated call at the end
  // finds end_ at 0 and keeps it.
  if (end_ > 0) last_ = static_cast<unsigned char>(block_[end_ - 1]);
  pos_ = 0;
  end_ = 0;
  block_[0] = '\0';
  while (!ended_) {
    std::size_t n = 0;
    if (file_ != nullptr) {
      n = std::fread(block_, 1, block_size, file_);
      if (n == 0 && std::ferror(file_)) {
        int why = errno;
        ended_ = true;
        throw Fault(exit_run,
                    std::string("the data file could not be read: ") + std::strerror(why));
      }
    } else {
      n = bytes_.size() < block_size ? bytes_.size() : block_size;
      // (An empty view may hold no address at all, which memcpy must not get.)
      if (n > 0) std::memcpy(block_, bytes_.data(), n);
      bytes_.remove_prefix(n);
    }
    if (n == 0) {
      ended_ = true;
      break;
    }
    // Nothing at or after a Ctrl-Z is read.
    if (const void* z = std::memchr(block_, ctrl_z, n)) {
      n = static_cast<std::size_t>(static_cast<const char*>(z) - block_);
      ended_ = true;
    }
    // Every CR is dropped.
    if (void* r = std::memchr(block_, cr, n)) {
      char* to = static_cast<char*>(r);
      for (const char* from = to; from < block_ + n; ++from) {
        if (*from != cr) *to++ = *from;
      }
      n = static_cast<std::size_t>(to - block_);
    }
    block_[n] = '\0';
    // A block of nothing but CRs leaves n at 0, and the loop reads on instead of reporting the
    // end.
    if (n > 0) {
      end_ = n;
      return true;
    }
  }
  return false;
}

int TextIn::get_slow() {
  int c;
  if (nback_ > 0) {
    c = back_[--nback_];
  } else {
    if (pos_ == end_ && !refill()) return eof;
    c = static_cast<unsigned char>(block_[pos_++]);
  }
  if (c == '\n') ++line_;
  return c;
}

int TextIn::last() const { return pos_ > 0 ? static_cast<unsigned char>(block_[pos_ - 1]) : last_; }

}  // namespace eqreg
