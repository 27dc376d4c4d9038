#include "console/mkebox.h"

namespace eqreg {

void mkebox(Screen& s, int lur, int luc, int rbr, int rbc, int type) {
  // Code page 437 characters: corners, horizontal and vertical edges.
  int lt, rt, lb, rb, ho, ve;
  if (type == 0) {
    lt = 218, rt = 191, lb = 192, rb = 217, ho = 196, ve = 179;
  } else {
    // Every box of the program is double-line; any other type draws so too.
    lt = 201, rt = 187, lb = 200, rb = 188, ho = 205, ve = 186;
  }

  // Top edge, one run after a single positioning.
  s.gotoxy(luc, lur);
  s.putcp(lt);
  for (int col = luc + 1; col < rbc; ++col) s.putcp(ho);
  s.putcp(rt);

  // Right edge, top-down.
  for (int row = lur + 1; row < rbr; ++row) {
    s.gotoxy(rbc, row);
    s.putcp(ve);
  }

  s.gotoxy(rbc, rbr);
  s.putcp(rb);

  // Bottom edge, right to left.
  for (int col = rbc - 1; col > luc; --col) {
    s.gotoxy(col, rbr);
    s.putcp(ho);
  }

  s.gotoxy(luc, rbr);
  s.putcp(lb);

  // Left edge, bottom-up.
  for (int row = rbr - 1; row > lur; --row) {
    s.gotoxy(luc, row);
    s.putcp(ve);
  }
}

}  // namespace eqreg
