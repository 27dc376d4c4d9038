// eqreg: tests whether the regressions of Y on X in two groups are one and
// the same line, by analysis of covariance.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "console/beside.h"
#include "console/keyboard.h"
#include "console/options.h"
#include "console/platform.h"
#include "console/run.h"
#include "console/term.h"
#include "fault.h"
#include "texts.h"

namespace {

using namespace eqreg;

// The screens need the whole 80 by 25 screen. A smaller window on standard
// output is named in one line before the start screen; when the keyboard is
// the terminal too, the run waits for Enter, so that the window can be made
// larger first. Answers piped to the program are never read here, and output
// that is not a terminal is drawn as usual.
void ask_for_room(Screen& screen, Keyboard& keys) {
  int cols = 0, rows = 0;
  if (!platform::window_size(cols, rows)) return;
  if (cols >= screen_cols && rows >= screen_rows) return;
  bool wait = platform::is_terminal(0);
  char line[120];
  int len = std::snprintf(line, sizeof line,
                          "This window is %dx%d, eqreg needs %dx%d: please enlarge it%s", cols,
                          rows, screen_cols, screen_rows, wait ? " and press Enter " : "\n");
  if (len > 0) screen.put(line);
  screen.flush();
  if (wait) keys.skipline();
}

// Memory kept back for the end of a run that runs out of it. A failed
// allocation gives it back and is then thrown as usual, so that throwing
// it (the exception is itself allocated) and saying "the memory ran out"
// find room even where the C++ library could not set aside its own
// emergency room at the start.
void* reserve = nullptr;

void memory_ran_out() {
  if (reserve != nullptr) {
    std::free(reserve);
    reserve = nullptr;
    throw std::bad_alloc();
  }
  // No room at all, not even for the message's own text: it is written as
  // the run's stop writes it, from fixed bytes.
  leave_screen();
  static const char shown[] = "\x1b[24;15H\a\athe memory ran out\n\x1b[25;1H";
  platform::write_screen(shown, sizeof shown - 1);
  std::fputs("eqreg: the memory ran out\n", stderr);
  std::fflush(nullptr);
  std::_Exit(exit_run);
}

}  // namespace

int main(int argc, char** argv) {
  // Taken from the C library: the nothrow new of the C++ library throws
  // inside, which needs the room this is kept for.
  reserve = std::malloc(std::size_t{64} * 1024);
  std::set_new_handler(memory_ran_out);
  // No file may take the place of a closed standard stream.
  platform::open_standard_streams();
  // The command line, before anything is drawn: a line that cannot be
  // taken, or a file beside the report that cannot be written, ends the
  // run with one message.
  const Options options =
      parse_options(std::vector<std::string_view>(argv + (argc > 0), argv + argc));
  if (!options.error.empty()) {
    std::fprintf(stderr, "eqreg: %s\ntry 'eqreg --help'\n", options.error.c_str());
    return exit_usage;
  }
  if (options.help || options.version) {
    const std::string text = options.help ? help_text() : version_text();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? exit_ok : exit_run;
  }
  Beside beside;
  if (std::string refused = beside.open(options); !refused.empty()) {
    std::fprintf(stderr, "eqreg: %s\n", escaped(refused).c_str());
    return exit_run;
  }
  // A screen that goes away (its pipe closed) or a report beyond the size
  // limit makes writes fail; the run must not end without saying so.
  platform::ignore_write_signals();
  Terminal screen(platform::console_charset());
  platform::on_interrupt(leave_screen);
  // A run stopped by job control (Ctrl-Z) leaves the cursor below the
  // screen for the shell, and draws its whole screen again when it is
  // brought back with `fg`. Output that is no terminal gets no redraw.
  if (platform::is_terminal(1)) platform::on_suspend(park_screen, redraw_screen);
  Keyboard keys(stdin);
  keys.end_at_ctrl_z(platform::ctrl_z_ends_keyboard());
  ask_for_room(screen, keys);
  Console con{screen, keys, stderr, platform::is_terminal(2), &beside};
  return run(con);
}
