// Where a double lies against the range of doubles: the reader checks the
// values and sums it is given, the statistics every stored quantity.
#pragma once

#include <cfloat>
#include <cmath>

namespace eqreg {

// Where a stored quantity lies against the range of a double: a normal
// double or zero; beyond the range (an infinity, or no number); or below
// the normal range (subnormal, its digits lost). The data that lead to a
// quantity outside it are refused.
enum class Range { normal, beyond, below };
inline Range range_of(double v) {
  const double a = std::fabs(v);
  if (!(a <= DBL_MAX)) return Range::beyond;
  if (a != 0 && a < DBL_MIN) return Range::below;
  return Range::normal;
}

}  // namespace eqreg
