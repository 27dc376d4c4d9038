// The extended format of the statistics in software (see xreal.h and
// softx.h).
//
// A widened double stays a double (`xwide`) until an operation needs it in
// the extended format, and a widened double plus a value is kept as its two
// operands (`xsum`) until it is used: so that the running sums of the data,
// `store(X(s) + x)` and `store(X(s) + X(x) * y)`, are added and rounded to
// double in one step (sx::add_store), and the product of two doubles takes
// its own short path (sx::mul_double). The results are those of the plain
// sequence of operations, bit for bit; every other use of an `xwide` or an
// `xsum` converts it to a `softx` and goes on from there.
#pragma once

#include "stats/softx.h"

namespace eqreg {

using xreal = softx;

struct xwide {
  double v;
  operator softx() const { return from_double(v); }  // NOLINT: implicit by design
};

struct xsum {
  double a;
  softx b;
  operator softx() const { return from_double(a) + b; }  // NOLINT: implicit by design
};

inline xwide X(double v) { return {v}; }
inline xsum operator+(xwide a, double b) { return {a.v, from_double(b)}; }
inline xsum operator+(xwide a, softx b) { return {a.v, b}; }
inline softx operator*(xwide a, double b) { return sx::mul_double(a.v, b); }

inline double store(softx v) { return to_double(v); }
inline double store(xsum v) { return sx::add_store(v.a, v.b); }
inline xreal xsqrt(double v) { return sqrt_soft(v); }
inline xreal xlog(double v) { return log_soft(v); }

}  // namespace eqreg
