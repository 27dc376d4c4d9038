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

// ln v of a positive double. The C library's `logl` of the x87 takes ln 2 *
// log2(1 + (v - 1)) (the instruction fyl2xp1) where |v - 1| <= 0.29, for its
// accuracy near 1, and ln 2 * log2(v) (fyl2x) elsewhere; the same two
// instructions inline save the call on every logged value. Elsewhere, or
// with EQREG_PORTABLE_LOG, it is `logl` itself.
inline xreal xlog(double v) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(EQREG_PORTABLE_LOG)
  constexpr double near_one = 0.29;  // as the library has it, a double
  xreal x = X(v);
  xreal d = x - 1;
  xreal r;
  if (__builtin_fabsl(d) <= near_one) {
    __asm__("fldln2\n\tfxch %%st(1)\n\tfyl2xp1" : "=t"(r) : "0"(d));
  } else {
    __asm__("fldln2\n\tfxch %%st(1)\n\tfyl2x" : "=t"(r) : "0"(x));
  }
  return r;
#else
  return std::log(X(v));
#endif
}

}  // namespace eqreg
