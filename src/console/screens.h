// The two screens of the dialogue.
#pragma once

#include "console/term.h"

namespace eqreg {

// The start screen: the frame, the title, the credit line and the
// description of the input data format. Drawn once, at the start of a run.
void draw_start(Screen& s);

// The transformation menu: the frame, the title with its underline, the
// heading and the four options. Drawn afresh before every attempt.
void draw_menu(Screen& s);

}  // namespace eqreg
