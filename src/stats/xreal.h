// The arithmetic model of the statistics.
//
// Every named quantity is stored as an IEEE double. Within one formula the
// intermediate results are carried in an extended format (64-bit
// significand, the exponent range of the x87 extended format, rounding to
// nearest, ties to even) and the result is rounded to double once, when it
// is stored. A formula is written with its first operand widened to
// `xreal`, so every later operation of the expression runs in extended
// precision, and the whole expression is passed to `store`:
//
//     g.cfx = store(X(g.xt) * g.xt / g.n);
//
// What an `xreal` can do, in either implementation:
//   X(v)          a double (or a count, converted to one exactly) widened;
//   a + b, a - b, a * b, a / b
//                 each rounded to the extended format, for two `xreal`
//                 operands and for an `xreal` with a double or a count on
//                 either side;
//   store(a)      a rounded to double: to nearest, ties to even, with
//                 subnormal doubles, overflow to infinity, and infinities and
//                 NaNs carried;
//   xsqrt(v)      the root of a double v >= 0, correctly rounded to the
//                 extended format;
//   xlog(v)       ln v of a double v > 0 in the extended format.
// Nothing else (no comparison, no unary minus) is part of the model.
//
// The build picks the implementation (EQREG_ARITHMETIC in CMake):
//   native    `long double` where it is the x87 extended format;
//   software  the type `softx` of softx.h, in standard C++, on any target.
// Both give the same bits for everything above except the logarithm: the
// software one is correctly rounded, the x87 one is not always, so that the
// stored logarithms of the two differ for about one value in 10,000.
//
// Counts are 16-bit integers, converted exactly where they enter a formula.
#pragma once

#include <cstdint>

namespace eqreg {

using count = std::int16_t;  // counts and degrees of freedom

}  // namespace eqreg

#if EQREG_SOFTWARE_ARITHMETIC
#include "stats/xreal_soft.h"
#else
#include "stats/xreal_native.h"
#endif
