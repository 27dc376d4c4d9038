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

#include "report/textout.h"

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

}  // namespace eqreg
