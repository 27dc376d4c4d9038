// The run driver: the phases of one run, in order, from the start screen to
// the completion message.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "console/beside.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/term.h"

namespace eqreg {

struct Console {
  Screen& screen;
  Keyboard& keys;
  // Standard error: a message that stops the run is written there whole.
  std::FILE* errors;
  // Whether standard error is the terminal too. When it is not (batch use),
  // every message of the dialogue is written there as well.
  bool errors_on_screen;
  // The files to be written beside the report, if any (--details, --plot).
  Beside* beside = nullptr;
  // Whether a message stands in row 24 over the frame's bottom edge, to be
  // taken away before the next text there.
  bool message_shown = false;
  // The data file and the report: the system's, unless a test gives others.
  Files& files = system_files();
};

// One run: the start screen, the data file name, the report file name, the
// transformation, then the report. Returns the exit status.
int run(Console& con);

// A message in row 24 from column 15 after two bells: `before`, the name,
// `after`, a line end. Control bytes are shown as \xNN, and the name is
// shortened in its middle, then the whole text, so that it ends in column 78,
// inside the frame.
void message(Screen& s, std::string_view before, std::string_view name, std::string_view after);

}  // namespace eqreg
