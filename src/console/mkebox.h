// Box outlines on the text screen.
#pragma once

#include <cstdint>

#include "console/term.h"

namespace eqreg {

// Draws the outline of a box with its upper-left corner at row `lur`,
// column `luc` and its lower-right corner at row `rbr`, column `rbc` (each
// corner row first), in the single-line (`type` 0) or double-line (`type` 1)
// style of code page 437. Only the outline is written; the cells inside and
// outside keep what they show. A box w = rbc - luc columns and h = rbr - lur
// rows across takes 2w + 2h characters and 2h + w cursor positionings.
// Afterwards the cursor stands just right of the last character written.
void mkebox(Screen& s, std::int16_t lur, std::int16_t luc, std::int16_t rbr, std::int16_t rbc,
            std::int16_t type);

}  // namespace eqreg
