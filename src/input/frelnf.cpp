/*
 * Passes a line through one character at a time, unbuffered.
 */
#include "input/frelnf.h"

namespace eqreg {

int frelnf(TextIn& ip, TextOut& op) {
  int k = 0;
  for (;;) {
    int sat = ip.get();
    // Tested before the narrowing cast, which could make eof a character.
    if (sat == eof) return -1;
    op.put(static_cast<char>(sat));
    ++k;
    if (sat == '\n') return k;
  }
}

}  // namespace eqreg
