// The arithmetic model of the statistics.
//
// Every named quantity is stored as an IEEE double. Within one formula the
// intermediate results are carried in the x87 extended format (64-bit
// significand, rounding to nearest) and the result is rounded to double once,
// when it is stored. A formula is written with its first operand widened to
// `xreal`, so every later operation of the expression runs in extended
// precision, and the whole expression is passed to `store`:
//
//     g.cfx = store(X(g.xt) * g.xt / g.n);
//
// Counts are 16-bit integers, converted exactly where they enter a formula.
#pragma once

#include <cfloat>
#include <cstdint>

namespace eqreg {

static_assert(LDBL_MANT_DIG == 64,
              "the statistics need the x87 extended format (64-bit significand)");

using xreal = long double;
using count = std::int16_t;  // counts and degrees of freedom

// Widens a stored double (or a count) for use inside a formula.
constexpr xreal X(double v) { return static_cast<xreal>(v); }

// Rounds the result of a formula to double: the one rounding point per formula.
inline double store(xreal v) { return static_cast<double>(v); }

}  // namespace eqreg
