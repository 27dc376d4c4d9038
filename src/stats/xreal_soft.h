// The extended format of the statistics in software (see xreal.h and
// softx.h).
//
// A widened double stays a double (`xwide`) until an operation needs it in
// the extended format, and a widened double plus a value is kept as its two
// operands (`xsum_doubles`, `xsum`) until it is used, so that the running
// sums of the data are added and rounded to double in one step:
// `store(X(s) + x)` from the double sum and its error (sx::add_doubles,
// where doubles are evaluated as doubles), `store(X(s) + X(x) * y)` from
// the product of two doubles on its own short path (sx::mul_double) and
// the sum rounded twice at once (sx::add_store). The results are those of
// the plain sequence of operations, bit for bit; every other use of an
// `xwide` or a sum converts it to a `softx` and goes on from there.
#pragma once

#include <cfloat>

#include "stats/softx.h"

namespace eqreg {

using xreal = softx;

struct xwide {
  double v;
  operator softx() const { return from_double(v); }  // NOLINT: implicit by design
};

struct xsum_doubles {
  double a, b;
  operator softx() const { return from_double(a) + from_double(b); }  // NOLINT: implicit by design
};

struct xsum {
  double a;
  softx b;
  operator softx() const { return from_double(a) + b; }  // NOLINT: implicit by design
};

inline xwide X(double v) { return {v}; }
inline xsum_doubles operator+(xwide a, double b) { return {a.v, b}; }
inline xsum operator+(xwide a, softx b) { return {a.v, b}; }
inline softx operator*(xwide a, double b) { return sx::mul_double(a.v, b); }

inline double store(softx v) { return to_double(v); }
inline double store(xsum v) { return sx::add_store(v.a, v.b); }
#if FLT_EVAL_METHOD == 0
inline double store(xsum_doubles v) { return sx::add_doubles(v.a, v.b); }
#else
inline double store(xsum_doubles v) { return sx::add_store(v.a, from_double(v.b)); }
#endif
inline xreal xsqrt(double v) { return sqrt_soft(v); }
inline xreal xlog(double v) { return log_soft(v); }

}  // namespace eqreg
