// eqreg: tests whether the regressions of Y on X in two groups are one and
// the same line, by analysis of covariance.
#include <cstdio>
#include <unistd.h>

#include "console/keyboard.h"
#include "console/run.h"
#include "console/term.h"

int main() {
  using namespace eqreg;
  Terminal screen(locale_glyphs());
  Keyboard keys(stdin);
  Console con{screen, keys, isatty(STDERR_FILENO) ? nullptr : stderr};
  return run(con);
}
