// Box outlines on the text screen.
#pragma once

#include "console/term.h"

namespace eqreg {

// Draws the outline of a box with its upper-left corner at row `lur`,
// column `luc` and its lower-right corner at row `rbr`, column `rbc`, in the
// single-line (`type` 0) or double-line (`type` 1) style. Only the outline is
// written; the cells inside and outside keep what they show. Afterwards the
// cursor stands just right of the last character written.
void mkebox(Screen& s, int lur, int luc, int rbr, int rbc, int type);

}  // namespace eqreg
