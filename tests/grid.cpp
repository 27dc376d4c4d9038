/*
 * Keeps character codes in a grid behind a 1-based cursor; text goes through put to cell, which
 * stores and advances, while newline scrolls at the bottom.
 */
#include "grid.h"

namespace eqreg {

Grid::Grid(bool utf8) : utf8_(utf8) { clear(); }

void Grid::clear() {
  for (auto& r : cells_) r.fill(' ');
  col_ = 1;
  row_ = 1;
}

void Grid::gotoxy(int col, int row) {
  // Counted even when the position is off the screen and ignored.
  ++moves_;
  if (col < 1 || col > screen_cols || row < 1 || row > screen_rows) return;
  col_ = col;
  row_ = row;
}

void Grid::newline() {
  col_ = 1;
  if (row_ < screen_rows) {
    ++row_;
    return;
  }
  // Past the last row the screen scrolls up by one row.
  for (int r = 1; r < screen_rows; ++r) cells_[r - 1] = cells_[r];
  cells_[screen_rows - 1].fill(' ');
}

void Grid::cell(int code) {
  ++writes_;
  // Wrapping waits for the next character: after column 80 col_ rests at 81, so filling the bottom
  // right cell does not scroll yet.
  if (col_ > screen_cols) newline();
  cells_[row_ - 1][col_ - 1] = static_cast<unsigned char>(code);
  ++col_;
}

void Grid::put(std::string_view text) {
  for (char ch : text) {
    if (ch == '\a') {
      ++bells_;
    } else if (ch == '\n') {
      newline();
    } else {
      cell(static_cast<unsigned char>(ch));
    }
  }
}

// Codes 7 and 10 are stored here, not acted on as in put.
void Grid::putcp(int code) { cell(code); }

std::string Grid::line(int row, Charset set) const {
  std::string s;
  for (unsigned char c : cells_[row - 1]) {
    if (c < 128)
      s += static_cast<char>(c);
    else
      s += glyph(c, set);
  }
  return s;
}

}  // namespace eqreg
