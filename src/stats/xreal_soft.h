// The extended format of the statistics in software (see xreal.h and
// softx.h).
//
// A widened double stays a double (`xwide`), and a product of two doubles
// or a widened double plus a value is kept as its operands (`xproduct`,
// `xsum_doubles`, `xsum_product`, `xsum`), until it is used, so that the
// running sums of the data are added and rounded to double in one step:
// `store(X(s) + x)` and `store(X(s) + X(x) * y)` from the double sum or
// product and its error where doubles are evaluated as doubles
// (sx::add_doubles, sx::add_product), else by the product of two doubles
// on its own short path (sx::mul_double) and the sum rounded twice at once
// (sx::add_store). The results are those of the plain sequence of
// operations, bit for bit; every other use of one of these converts it to
// a `softx` and goes on from there.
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

struct xproduct {
  double x, y;
  operator softx() const { return sx::mul_double(x, y); }  // NOLINT: implicit by design
};

struct xsum_product {
  double s, x, y;
  operator softx() const { return from_double(s) + sx::mul_double(x, y); }  // NOLINT
};

inline xwide X(double v) { return {v}; }
inline xsum_doubles operator+(xwide a, double b) { return {a.v, b}; }
// a - b is a + (-b): the same exact value, so the same roundings.
inline xsum_doubles operator-(xwide a, double b) { return {a.v, -b}; }
inline xsum operator+(xwide a, softx b) { return {a.v, b}; }
inline xproduct operator*(xwide a, double b) { return {a.v, b}; }
inline xsum_product operator+(xwide a, xproduct b) { return {a.v, b.x, b.y}; }

inline double store(softx v) { return to_double(v); }
inline double store(xsum v) { return sx::add_store(v.a, v.b); }
#if FLT_EVAL_METHOD == 0
inline double store(xsum_doubles v) { return sx::add_doubles(v.a, v.b); }
inline double store(xsum_product v) { return sx::add_product(v.s, v.x, v.y); }
#else
inline double store(xsum_doubles v) { return sx::add_store(v.a, from_double(v.b)); }
inline double store(xsum_product v) { return sx::add_store(v.s, sx::mul_double(v.x, v.y)); }
#endif
inline xreal xsqrt(double v) { return sqrt_soft(v); }
inline xreal xlog(double v) { return log_soft(v); }

}  // namespace eqreg
