// The line copy that carries a description line into the report.
#pragma once

#include "textin.h"
#include "textout.h"

namespace eqreg {

// Copies the next line of `ip`, its line feed included, to `op`. Returns the
// number of characters written, the line feed counted, or -1 when the input
// ended before a line feed (what was read of the line is still copied).
int frelnf(TextIn& ip, TextOut& op);

}  // namespace eqreg
