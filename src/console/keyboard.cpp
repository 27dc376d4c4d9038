#include "console/keyboard.h"

#include <cerrno>

#include "chars.h"
#include "console/platform.h"

namespace eqreg {

int Keyboard::get() {
  if (ended_) return EOF;
  int c = std::getc(in_);
  // A keyboard in non-blocking mode that has nothing yet has not ended: the
  // read waits for it and is done again. So is a read that a signal the run
  // goes on after has interrupted (one that is ignored, as an emulator such
  // as qemu-user may still let it interrupt a read, or a continue).
  while (c == EOF && std::ferror(in_) &&
         (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    if (errno != EINTR) platform::wait_for_input(in_);
    std::clearerr(in_);
    c = std::getc(in_);
  }
  if (c == 0x1A && line_start_ && ctrl_z_ends_) {
    ended_ = true;
    return EOF;
  }
  line_start_ = c == '\n' || c == '\r';
  return c;
}

Keyboard::Entry Keyboard::token(std::string& text) {
  text.clear();
  if (!rest_.empty()) {
    text.swap(rest_);
    return Entry::ok;
  }
  int c;
  while (is_space(c = get())) {
  }
  if (c == EOF) return Entry::eof;
  bool whole = true;
  for (; c != EOF && !is_space(c); c = get()) {
    if (text.size() < max_entry)
      text.push_back(static_cast<char>(c));
    else
      whole = false;
  }
  // The blank that ended the entry is read with it; blanks answer nothing.
  return whole ? Entry::ok : Entry::too_long;
}

Keyboard::Number Keyboard::number(long& value, std::string& entry) {
  switch (token(entry)) {
    case Entry::eof:
      return Number::eof;
    case Entry::too_long:
      return Number::too_long;
    case Entry::ok:
      break;
  }
  std::size_t i = entry[0] == '+' || entry[0] == '-' ? 1 : 0;
  if (i == entry.size() || !is_digit(entry[i])) return Number::none;
  WholeNumber v(99999);
  for (; i < entry.size() && is_digit(entry[i]); ++i) v.add(entry[i]);
  value = entry[0] == '-' ? -v.value() : v.value();
  rest_ = entry.substr(i);
  entry.resize(i);
  return Number::ok;
}

void Keyboard::skipline() {
  rest_.clear();
  int c;
  while ((c = get()) != EOF) {
    if (c == '\n' || c == '\r') return;
  }
}

}  // namespace eqreg
