// eqreg: tests whether the regressions of Y on X in two groups are one and
// the same line, by analysis of covariance.
#include <unistd.h>
#include <csignal>
#include <cstdio>

#include "console/keyboard.h"
#include "console/run.h"
#include "console/term.h"

namespace {

using namespace eqreg;

// The screens need the whole 80 by 25 screen. A smaller window on standard
// output is named in one line before the start screen; when the keyboard is
// the terminal too, the run waits for Enter, so that the window can be made
// larger first. Answers piped to the program are never read here, and output
// that is not a terminal is drawn as usual.
void ask_for_room(Screen& screen, Keyboard& keys) {
  int cols = 0, rows = 0;
  if (!window_size(STDOUT_FILENO, cols, rows)) return;
  if (cols >= screen_cols && rows >= screen_rows) return;
  bool wait = isatty(STDIN_FILENO) != 0;
  char line[120];
  int len = std::snprintf(line, sizeof line,
                          "This window is %dx%d, eqreg needs %dx%d: please enlarge it%s", cols,
                          rows, screen_cols, screen_rows, wait ? " and press Enter " : "\n");
  if (len > 0) screen.put(line);
  if (wait) keys.skipline();
}

}  // namespace

int main() {
  // A screen that goes away (its pipe closed) makes the console writes fail,
  // which the dialogue does not look at; it must not end the run and leave
  // the report half written.
  std::signal(SIGPIPE, SIG_IGN);
  Terminal screen(locale_glyphs());
  Keyboard keys(stdin);
  ask_for_room(screen, keys);
  Console con{screen, keys, isatty(STDERR_FILENO) ? nullptr : stderr};
  return run(con);
}
