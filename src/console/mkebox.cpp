#include "console/mkebox.h"

namespace eqreg {

void mkebox(Screen& s, std::int16_t lur, std::int16_t luc, std::int16_t rbr, std::int16_t rbc,
            std::int16_t type) {
  // Corners, horizontal and vertical edge, as code page 437 codes.
  std::int16_t lt, rt, lb, rb, ho, ve;
  if (type == 0) {
    lt = 218, rt = 191, lb = 192, rb = 217, ho = 196, ve = 179;  // ┌ ┐ └ ┘ ─ │
  } else {
    // Every box of the program is double-line; any other type draws so too.
    lt = 201, rt = 187, lb = 200, rb = 188, ho = 205, ve = 186;  // ╔ ╗ ╚ ╝ ═ ║
  }

  // Top edge, one run after a single positioning: `rt` lands in column
  // `rbc` because each character moves the cursor on by one.
  s.gotoxy(luc, lur);
  s.putcp(lt);
  for (std::int16_t col = luc + 1; col <= rbc - 1; ++col) s.putcp(ho);
  s.putcp(rt);

  // Right edge, top-down.
  for (std::int16_t row = lur + 1; row <= rbr - 1; ++row) {
    s.gotoxy(rbc, row);
    s.putcp(ve);
  }

  s.gotoxy(rbc, rbr);
  s.putcp(rb);

  // Bottom edge, right to left, one positioning per character.
  for (std::int16_t col = rbc - 1; col >= luc + 1; --col) {
    s.gotoxy(col, rbr);
    s.putcp(ho);
  }

  s.gotoxy(luc, rbr);
  s.putcp(lb);

  // Left edge, bottom-up.
  for (std::int16_t row = rbr - 1; row >= lur + 1; --row) {
    s.gotoxy(luc, row);
    s.putcp(ve);
  }
}

}  // namespace eqreg
