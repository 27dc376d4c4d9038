// The extended format of the statistics as the compiler's `long double`,
// where that is the x87 extended format (see xreal.h).
#pragma once

#include <cfloat>
#include <cmath>

namespace eqreg {

static_assert(LDBL_MANT_DIG == 64,
              "the native arithmetic needs a long double with a 64-bit significand: "
              "configure with -DEQREG_ARITHMETIC=software");

using xreal = long double;

constexpr xreal X(double v) { return static_cast<xreal>(v); }
inline double store(xreal v) { return static_cast<double>(v); }
inline xreal xsqrt(double v) { return std::sqrt(X(v)); }
inline xreal xlog(double v) { return std::log(X(v)); }

}  // namespace eqreg
