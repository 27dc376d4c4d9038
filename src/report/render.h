// The conversions that lay out the report's lines, rendered by the program
// itself so that a report has the same bytes on every platform.
//
//   %[-][width][.precision][l]s   a string; precision is not used
//   %[-][width][l]d               an int, in decimal, a "-" if negative
//   %[-][width][.precision][l]f   a double in fixed-point notation with
//                                 `precision` digits after the point (6 if
//                                 none is given), rounded exactly from the
//                                 double's binary value, an exact tie to the
//                                 even last digit; a "-" if negative
//   %%                            a "%"
//
// The width is a minimum: spaces fill it on the left, or on the right with
// "-"; a value that needs more is written whole. "l" changes nothing.
#pragma once

#include <string>

#include "textout.h"

namespace eqreg {

// The conversions mean what they mean to printf, so the compiler may check
// the arguments against them.
#if defined(__GNUC__)
#define EQREG_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define EQREG_FORMAT(f, a)
#endif

// Appends the text of `format` with its conversions filled in order from
// the arguments.
void render(std::string& out, const char* format, ...) EQREG_FORMAT(2, 3);

// Writes a line (or a part of one) to the report.
void putf(TextOut& op, const char* format, ...) EQREG_FORMAT(2, 3);

// A row of the report's tables, laid out field by field: labels as they
// are, and figures in their conversions, except that a figure which would
// touch the figure before it (one too wide for its field, or right-justified
// and as wide as its own) is kept apart from it by one blank, moving the
// rest of the row one column on. With every figure inside its field, the
// row is the conversions' own text.
class Row {
 public:
  explicit Row(TextOut& op) : op_(op) {}
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  // A label or a run of blanks; the next figure may touch it.
  Row& text(const char* format, const char* value = "");
  // A figure: one conversion of `format` with `value`.
  Row& figure(const char* format, double value);
  Row& figure(const char* format, int value);
  // The line end; the row is written.
  void end();

 private:
  void add(const std::string& piece);

  TextOut& op_;
  std::string line_;
  bool after_figure_ = false;
};

}  // namespace eqreg
