// The in-memory screen of the tests and the fuzz target: 80 by 25 cells
// that take what the screens draw as the console does, so that the screens
// can be checked cell by cell without a terminal.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/term.h"

namespace eqreg {

// An 80 by 25 grid in memory that behaves as the console does, so that the
// screens can be checked cell by cell. Cells hold code page 437 codes.
class Grid : public Screen {
 public:
  explicit Grid(bool utf8 = false);
  bool utf8() const override { return utf8_; }
  void clear() override;
  void gotoxy(int col, int row) override;
  void put(std::string_view text) override;
  void putcp(int code) override;

  int at(int col, int row) const { return cells_[row - 1][col - 1]; }
  // Row `row` as text; box characters in the given set.
  std::string line(int row, Charset set = Charset::utf8) const;
  int col() const { return col_; }
  int row() const { return row_; }
  int bells() const { return bells_; }
  int writes() const { return writes_; }       // characters written
  int positionings() const { return moves_; }  // gotoxy calls

 private:
  void cell(int code);
  void newline();

  std::array<std::array<unsigned char, screen_cols>, screen_rows> cells_{};
  bool utf8_;
  int col_ = 1, row_ = 1;
  int bells_ = 0, writes_ = 0, moves_ = 0;
};

}  // namespace eqreg
