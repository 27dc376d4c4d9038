/*
 * Paints two fixed layouts at absolute positions: each clears the screen, frames it, then sets its
 * texts. Nothing here flushes, so the caller must do that before waiting for an answer.
 */
#include "console/screens.h"

#include "console/mkebox.h"
#include "input/models.h"

namespace eqreg {

namespace {

void text(Screen& s, int col, int row, std::string_view t) {
  s.gotoxy(col, row);
  s.put(t);
}

}  // namespace

void draw_start(Screen& s) {
  s.clear();
  mkebox(s, 1, 1, 24, 79, 1);
  // Box corners go row first, the reverse of text(): rows 2 to 4, columns 18 to 64, around the
  // title at column 20, row 3.
  mkebox(s, 2, 18, 4, 64, 1);
  text(s, 20, 3, "PROGRAMME FOR TEST OF EQUALITY OF REG_LINES\n");
  mkebox(s, 5, 33, 7, 52, 1);
  text(s, 35, 6, "developed by ZEK\n");
  mkebox(s, 8, 23, 18, 56, 1);
  text(s, 30, 9, "Input Data Format:");
  text(s, 25, 11, "Three lines of text.");
  text(s, 25, 12, "Name for 1st group. Eg: MALE.");
  text(s, 25, 13, "Data size for the group.");
  text(s, 25, 14, "Data for the group.");
  text(s, 25, 15, "Name for 2nd group. Eg: FEMALE.");
  text(s, 25, 16, "Data size for the group.");
  text(s, 25, 17, "Data for the group.");
}

void draw_menu(Screen& s) {
  s.clear();
  mkebox(s, 1, 1, 24, 79, 1);
  text(s, 10, 5, "PROGRAMME FOR TESTING EQUALITY OF REGRESSIONS IN ANOCOVA\n");
  text(s, 10, 6, "--------- --- ------- -------- -- ----------- -- -------\n\n");
  text(s, 20, 9, "Transformation of the input data \n\n");
  int row = 11;
  // One row per table entry from row 11, so four end at row 14; a fourteenth would overwrite the
  // frame's bottom edge at row 24.
  for (const Model& m : models) text(s, 25, row++, m.menu);
}

}  // namespace eqreg
